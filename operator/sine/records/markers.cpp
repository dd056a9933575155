/*
 * Chooses the letters that ride on one trace of a graph and works out their heights from the
 * present point. MarkersOf finds the trace's source. The control and the channels go on to
 * AccelerationMarkers, where the graph's settings decide between g, force, velocity and
 * displacement; the drive and the ratios get a single letter.
 */
#include "operator/sine/records/markers.h"

#include "operator/graphs/geometry.h"
#include "operator/sine/records/live_trace.h"

namespace quorvel {
namespace {

TraceMarkers AccelerationMarkers(const TestProgram& program, Graph graph, DataSrc source,
                                 const SinePoint& now) {
  const GraphSettings& settings = program.graphs[graph];
  const double value = TraceValue(source, now);
  TraceMarkers markers;
  if (settings.show_reference) markers.value = {'A', value};
  // With force on, channel 2 shows F in place of A and returns before any velocity or displacement
  // is derived from it.
  if (source == DataSrc::kChannel2 && program.sine_force.on) {
    if (settings.show_force) markers.value = {'F', value / ForceScale(program.sine_force.limit)};
    return markers;
  }

  const Units units = program.system.units;
  if (settings.show_alarm_or_velocity) {
    markers.motion = {'V', PlottedVelocity(value, now.frequency, units)};
  }
  if (settings.show_abort_or_displacement) {
    // With three to show, the big graph does without the velocity and the others without the g.
    if (markers.motion && graph != kSineBigGraph) markers.value = markers.motion;
    // This overwrites a V, which must have moved by now if it is to stay. With all three on, the
    // big graph shows A and D, the others V and D.
    markers.motion = {'D', PlottedDisplacement(value, now.frequency, units)};
  }
  return markers;
}

}  // namespace

TraceMarkers MarkersOf(const TestProgram& program, Graph graph, int trace, const SinePoint& now) {
  const DataSrc source = trace == 1 ? program.graphs[graph].trace1 : program.graphs[graph].trace2;
  switch (source) {
    case DataSrc::kChannel1:
    case DataSrc::kChannel2:
    case DataSrc::kControl: return AccelerationMarkers(program, graph, source, now);
    case DataSrc::kDrive: return {Marker{'O', now.drive}};
    case DataSrc::kCh1OverDrive:
    case DataSrc::kCh2OverCh1:
      // On the smaller graphs only the first trace carries a T.
      if (trace == 2 && graph != kSineBigGraph) return {};
      return {Marker{'T', TraceValue(source, now)}};
    default: return {};
  }
}

}  // namespace quorvel
