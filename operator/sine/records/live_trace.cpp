/*
 * Draws a graph's traces piece by piece while a sweep runs. Each call of `ExtendTraces` looks for
 * plot points that the marker has left far enough behind, draws the lines up to the last of them
 * and returns that point. Handing it back as `drawn_to` makes the next piece join this one.
 * `TraceDrawing` does the drawing for one source and picks the forms in which it appears.
 */
#include "operator/sine/records/live_trace.h"

#include <algorithm>

#include "operator/graphs/contract.h"
#include "operator/graphs/geometry.h"

namespace quorvel {
namespace {

/// In plot units: room for the letters that ride on the marker.
constexpr double kBehindMarker = 75;
constexpr int kTraceWidth = 2;
constexpr float kLeastMeasured = 0.001F;

/// One trace of a graph, in each of the forms that the graph shows.
struct TraceDrawing {
  // References only, so a drawing must not outlive the call that makes it.
  forms::Canvas& canvas;
  const TestProgram& program;
  const GraphSettings& graph;
  const LogScale& scale;
  DataSrc source;
  forms::Color color;

  void Join(const SinePoint& from, const SinePoint& to) const {
    const double first = TraceValue(source, from);
    const double second = TraceValue(source, to);
    const auto line = [&](double from_level, double to_level) {
      canvas.DrawLine(scale.At(from.frequency, from_level), scale.At(to.frequency, to_level),
                      color);
    };
    // These have no velocity or displacement form, so they are drawn once, whatever the graph's
    // switches say.
    if (source == DataSrc::kDrive || IsTransferFunction(source)) return line(first, second);

    if (graph.show_reference) line(first, second);
    if (source == DataSrc::kChannel2 && program.sine_force.on) {
      // Channel 2 now measures force, so it gets a scaled force line and skips the forms derived
      // from acceleration.
      const double force = second / ForceScale(program.sine_force.limit);
      if (graph.show_force) line(force, force);
      return;
    }
    const auto line_as = [&](auto form) {
      const Units units = program.system.units;
      line(form(first, from.frequency, units), form(second, to.frequency, units));
    };
    if (graph.show_alarm_or_velocity) line_as(PlottedVelocity);
    if (graph.show_abort_or_displacement) line_as(PlottedDisplacement);
  }

  void Draw(const SinePlot& plot, int from, int to, int direction) const {
    // A trace must not climb out of a point that was never measured.
    if (!IsTransferFunction(source) && TraceValue(source, plot[from]) < kLeastMeasured) return;
    // Ends only on equality, so `to` must lie in the given direction from `from`.
    for (int point = from; point != to; point += direction) {
      Join(plot[point], plot[point + direction]);
    }
  }
};

}  // namespace

float TraceValue(DataSrc source, const SinePoint& point) {
  switch (source) {
    case DataSrc::kChannel1: return point.channel1;
    case DataSrc::kChannel2: return point.channel2;
    case DataSrc::kControl: return point.control;
    case DataSrc::kDrive: return point.drive;
    case DataSrc::kCh1OverDrive: return point.channel1 / point.drive;
    case DataSrc::kCh2OverCh1: return point.channel2 / point.channel1;
    default: return 0;
  }
}

int ExtendTraces(forms::Canvas& canvas, const TestProgram& program, Graph graph,
                 const SinePlot& plot, const SweepState& sweep, int drawn_to) {
  const GraphSettings& settings = program.graphs[graph];
  const std::optional<LogScale> scale = ScaleOf(settings);
  if (!scale || settings.trace1 == DataSrc::kNone) return drawn_to;

  const int direction = sweep.SweepUp ? 1 : -1;
  const double marker = scale->X(sweep.Freq);
  // The factor of direction makes one test serve both ways: sweeping down with the marker at 400,
  // a point at 500 is 100 behind and is drawn, while one at 450 is only 50 behind and waits.
  const auto behind_marker = [&](int point) {
    return point >= kFirstPlotPoint && point < kLastPlotPoint &&
           (marker - scale->X(plot[point].frequency)) * direction > kBehindMarker;
  };
  const int from = std::clamp(drawn_to, kFirstPlotPoint, kLastPlotPoint);
  int to = from;
  while (behind_marker(to + direction)) to += direction;
  if (to == from) return from;

  canvas.SetDrawWidth(kTraceWidth);
  canvas.SetDrawStyle(forms::LineStyle::kSolid);
  // Trace 1 is drawn last and so lies on top where the two cross.
  for (const auto& [source, color] :
       {std::pair(settings.trace2, kTrace2Color), std::pair(settings.trace1, kTrace1Color)}) {
    TraceDrawing{canvas, program, settings, *scale, source, color}.Draw(plot, from, to, direction);
  }
  return to;
}

}  // namespace quorvel
