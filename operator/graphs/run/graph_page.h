#pragma once

#include <optional>
#include <span>
#include <string>

#include "operator/common/test_record.h"
#include "operator/graphs/run/run_graphs.h"

namespace quorvel {

/// Where things stand on the printed page, in twips from the corner of the printable area.
struct GraphPageLayout {
  forms::Point header;
  forms::Point graph;     ///< The first or only one.
  forms::Point big_note;  ///< Under the big graph.
  forms::Point half_note;
  double to_second_graph;  ///< Down from the first; its note moves with it.
};

/// When the run's own data, not a recalled data set, was taken.
struct LiveDataTime {
  std::string date;  ///< As a data set keeps it.
  std::string time;
};

/// Asks for a printer, and prints the run's header and these graphs, each above its note. The page
/// carries the date and time of the data shown: those of the recalled data set, or else `live`.
void PrintGraphPage(const RunGraphs& graphs, std::span<const Pane> panes, const GraphNotes& notes,
                    const GraphPageLayout& layout, const std::optional<LiveDataTime>& live);

}  // namespace quorvel
