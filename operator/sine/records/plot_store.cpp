/*
 * Keeps a sweep as points at equal steps of the logarithm of frequency, and fills them as the
 * frequency passes. The frequency field of plot[0] holds that step, not a frequency, so
 * SetPlotSpan has to run before anything that turns points into frequencies or back. SweepRecorder
 * remembers the last point and measurement, and fills the gap from there to the new one.
 */
#include "operator/sine/records/plot_store.h"

#include <algorithm>
#include <cmath>

#include "platform/text/rounding.h"

namespace quorvel {
namespace {

/// A single break point spans nothing, and the step is divided by.
constexpr float kLeastStep = 0.00001F;
/// The search for the end of a trace looks a little beyond the sweep.
constexpr int kLastLaidOutPoint = 1010;

// The graphs take anything below 0.001 for not measured.
constexpr float kNeverMeasured = 0.00001F;
// Also the floor for the starting value in Interpolate, which divides by it.
constexpr float kCleared = 0.0001F;
/// Between two dwells: drawn, so that each dwell stands on the graph as a spike.
constexpr float kBetweenDwells = 0.0011F;

// The frequency is left out, so clearing and interpolating never touch it.
constexpr float SinePoint::*kMeasured[] = {&SinePoint::channel1, &SinePoint::channel2,
                                           &SinePoint::control, &SinePoint::drive};

double StepOf(const SinePlot& plot) { return std::max(kLeastStep, plot[0].frequency); }

bool InSweep(int point) { return point >= kFirstPlotPoint && point <= kLastPlotPoint; }

void SetAll(SinePoint& point, float value) {
  for (const auto column : kMeasured) point.*column = value;
}

// Goes by equal ratios, a straight line on log-log axes: halfway from 1 to 4 is 2.
void Interpolate(SinePoint& point, const SinePoint& from, const SinePoint& to, double share) {
  for (const auto column : kMeasured) {
    const double first = std::max(from.*column, kCleared);
    point.*column = static_cast<float>(first * std::pow(to.*column / first, share));
  }
}

/// The point that a step has left takes the values of the dwell there.
void MarkEndOfDwell(SinePlot& plot, int left, int direction, const DwellRecord& dwell) {
  if (InSweep(left)) {
    plot[left] = {plot[left].frequency, dwell.channel1, dwell.channel2, dwell.control, dwell.drive};
  }
  // The neighbour passed before is lowered as well, so that the dwell's values stand alone as a
  // spike.
  if (InSweep(left - direction)) SetAll(plot[left - direction], kBetweenDwells);
}

}  // namespace

// Both ends must be positive. From 10 to 10000 Hz the step is ln(1000) / 1000, about 0.0069.
void SetPlotSpan(SinePlot& plot, float start, float end) {
  const double step = (std::log(double{end}) - std::log(double{start})) / kLastPlotPoint;
  plot[0].frequency = std::max(kLeastStep, static_cast<float>(step));
}

// Rounding down, not towards zero, makes half a step below the start -1 and not 0.
int PlotPointOf(const SinePlot& plot, float start, float frequency) {
  const double steps = (std::log(double{frequency}) - std::log(double{start})) / StepOf(plot);
  return text::ToInt16(std::floor(steps));
}

float FrequencyOfPoint(const SinePlot& plot, float start, int point) {
  return static_cast<float>(start * std::exp(StepOf(plot) * point));
}

void LayOutPlot(SinePlot& plot, float start) {
  // Starts at 1, since point 0 holds the step that FrequencyOfPoint reads.
  for (int point = kFirstPlotPoint; point <= kLastLaidOutPoint; ++point) {
    plot[point].frequency = FrequencyOfPoint(plot, start, point);
    SetAll(plot[point], kNeverMeasured);
  }
}

void ClearMeasurements(SinePlot& plot) {
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) SetAll(plot[point], kCleared);
}

bool SweepRecorder::Record(SinePlot& plot, float start, const SweepState& sweep,
                           const SinePoint& now) {
  // On the way up, a frequency still below the start leaves the new point as it was.
  if (!sweep.SweepUp || sweep.Freq >= start) PlotPtNew = PlotPointOf(plot, start, sweep.Freq);
  // The first point is overwritten with each measurement until the sweep leaves it, and the latest
  // is kept to interpolate from.
  if (sweep.SweepUp && PlotPtNew <= kFirstPlotPoint) {
    for (const auto column : kMeasured) plot[kFirstPlotPoint].*column = now.*column;
    previous_ = now;
    return false;
  }
  if (PlotPtNew == PlotPt) return false;

  const int direction = sweep.SweepUp ? 1 : -1;
  // Going up, filling starts at point 2 at the earliest, for the first is written above.
  const int first =
      sweep.SweepUp ? std::max(PlotPt, kFirstPlotPoint) + 1 : std::min(PlotPt - 1, kLastPlotPoint);
  if (sweep.DwellState == DwellPhase::kRampingUp) {
    MarkEndOfDwell(plot, first - direction, direction, sweep.CalPt);
  }
  // The product serves both directions: from 10 up to 13 it fills 11 to 13, from 13 down to 10 it
  // fills 12 to 10.
  for (int point = first; InSweep(point) && (PlotPtNew - point) * direction >= 0;
       point += direction) {
    plot[point].frequency = FrequencyOfPoint(plot, start, point);
    if (sweep.DwellState == DwellPhase::kDwelling) {
      // From 10 to 13 the shares are 1/3, 2/3 and 1. The points differ here, or Record would have
      // returned.
      const double share = static_cast<double>(point - PlotPt) / (PlotPtNew - PlotPt);
      Interpolate(plot[point], previous_, now, share);
    } else {
      SetAll(plot[point], kBetweenDwells);
    }
  }
  PlotPt = PlotPtNew;
  previous_ = now;
  return true;
}

}  // namespace quorvel
