#pragma once

#include <string>

#include "operator/common/graph_settings.h"
#include "operator/graphs/lettering.h"

// The titles and the legend of graph `GphNum`.

namespace quorvel {

void WriteAxisTitles(Lettering& lettering);
/// The legend, and the heading of a shock spectrum.
void WriteHeadings(Lettering& lettering);

/// How far above the plot's lower edge the frequency labels begin.
double FrequencyLabelsRise(const Lettering& lettering);

/// What a legend calls a trace of that source; empty for none.
std::string SourceName(DataSrc source);

/// Where a line of the legend stands, counted from 0.
constexpr double LegendLine(int row) { return 50 + 250 * row; }

/// Whether the level labels carry forces as well.
bool HasForceScale();
/// Whether there is a second level scale on the right, at a tenth of the left one.
bool HasRightScale();

}  // namespace quorvel
