#pragma once

#include "operator/common/run_state.h"
#include "operator/sine/servo/state.h"

// Points 1 to 1000 of the plot span the break points evenly on a logarithmic axis. `start` is the
// frequency of the first break point throughout.

namespace quorvel {

using SinePlot = decltype(SinPlot);

inline constexpr int kFirstPlotPoint = 1;
inline constexpr int kLastPlotPoint = 1000;

void SetPlotSpan(SinePlot& plot, float start, float end);

/// Negative below `start`, and beyond the last point above the last break point.
int PlotPointOf(const SinePlot& plot, float start, float frequency);
float FrequencyOfPoint(const SinePlot& plot, float start, int point);

/// Gives every point its frequency, and nothing measured.
void LayOutPlot(SinePlot& plot, float start);
/// Forgets what was measured.
void ClearMeasurements(SinePlot& plot);

/// Fills the points of a plot as the frequency passes them.
class SweepRecorder {
 public:
  /// The point of the frequency that was recorded last.
  int Point() const { return PlotPt; }
  /// For a frequency that was set, not swept to: the points between keep what they hold.
  void JumpTo(int point) { PlotPt = PlotPtNew = point; }

  /// Takes the measurement `now`, whose values must be positive. The points passed since the last
  /// one lie between the two on log-log axes. False while the frequency stays at its point.
  bool Record(SinePlot& plot, float start, const SweepState& sweep, const SinePoint& now);

 private:
  int PlotPt = 0;
  int PlotPtNew = 0;
  SinePoint previous_;
};

}  // namespace quorvel
