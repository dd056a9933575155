/*
 * Writes the ranges of the shock graph in `GphTbl` and its divisions from the same pair of axes,
 * so that the two agree. A fit stores the unrounded ranges first and rounds them afterwards,
 * because `GphAutoRange` takes its input from `GphTbl`.
 */
#include "operator/graphs/panel/time_history.h"

#include "operator/common/test_state.h"
#include "operator/graphs/panel/fitted_ranges.h"
#include "platform/text/rounding.h"

namespace quorvel {

void UseTimeHistoryAxes(const LinearAxis& time, const LinearAxis& level) {
  GraphSettings& graph = GphTbl[kShockTimeGraph];
  graph.x_from = time.from;
  graph.x_to = time.to;
  ShokTStep = text::ToSingle(time.step);
  ShokT8Div = time.seven_divisions;

  graph.plotted_from = level.from;
  graph.plotted_to = level.to;
  ShokYStep = text::ToSingle(level.step);
  ShokY7Div = level.seven_divisions;
}

LinearAxis KeptLevelAxis(double shown_from, double shown_to) {
  if (Pulse.polarity_a) return DividedAxis(shown_from, shown_to);
  // Negating swaps the ends as well, so the lower one still comes first: levels shown from -20 to
  // 100 are kept as -100 to 20.
  return DividedAxis(-shown_to, -shown_from);
}

void GphAutoRange() {
  const GraphSettings& graph = GphTbl[kShockTimeGraph];
  UseTimeHistoryAxes(RoundedTimeAxis(graph.x_from, graph.x_to),
                     RoundedLevelAxis(graph.plotted_from, graph.plotted_to));
}

void FitTimeHistory(double reference_duration) {
  const RangeEntries entries =
      FittedRanges(kShockTimeGraph, Program, {.reference_duration = reference_duration},
                   LoadEntries(kShockTimeGraph, GphTbl[kShockTimeGraph]));
  UseTimeHistoryAxes(DividedAxis(entries.Fst.Val, entries.Fend.Val),
                     KeptLevelAxis(entries.Gst.Val, entries.Gend.Val));
  GphAutoRange();
}

}  // namespace quorvel
