#pragma once

#include "operator/graphs/lettering.h"

// The titles and the legend of graph `GphNum`.

namespace quorvel {

void WriteAxisTitles(Lettering& lettering);
/// The legend, and the heading of a shock spectrum.
void WriteHeadings(Lettering& lettering);

/// How far above the plot's lower edge the frequency labels begin.
double FrequencyLabelsRise(const Lettering& lettering);

/// Where a line of the legend stands, counted from 0.
constexpr double LegendLine(int row) { return 50 + 250 * row; }

/// Whether the level labels carry forces as well.
bool HasForceScale();
/// Whether there is a second level scale on the right, at a tenth of the left one.
bool HasRightScale();

}  // namespace quorvel
