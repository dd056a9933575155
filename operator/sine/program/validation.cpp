/*
 * Prepares a test program for a run: settles which channels control it, finds the first break
 * point that cannot be run, supplies a profile where there is none and works out the spacing of
 * the plot. The functions share nothing but the program or profile they are given.
 */
#include "operator/sine/program/validation.h"

#include <cmath>

#include "operator/common/input_channels.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {

void SettleControl(TestProgram& program) {
  const InputChannel& first = program.channels[1];
  InputChannel& second = program.channels[2];
  const SwpMode mode = program.settings.sweep_mode;

  const ForceLimit& force = program.sine_force;
  if (!second.IsOn()) second.sensitivity = force.on ? kUsualSensitivity : kOffSensitivity;

  if (force.on) program.control = ControlMode::kExtremal;
  if (program.control == ControlMode::kResonanceDwell && mode != SwpMode::kLog) {
    program.control = ControlMode::kChannel1;
  }
  // Must come last, as it is given channel 2 and the control mode as settled above.
  program.control = LiveControl(program.control, first, second);
}

// Two neighbouring points may share a frequency; only a drop is refused.
std::optional<BadPoint> FirstBadPoint(SineProfile profile) {
  for (int row = 0; row < std::ssize(profile); ++row) {
    const BreakPoint& point = profile[row];
    const char* fault = nullptr;
    // Negated so that a NaN frequency also counts as a fault.
    if (!(point.frequency >= kLowestSineFrequency && point.frequency <= kHighestSineFrequency)) {
      fault = "its frequency must be between 2 and 10000 Hz";
    } else if (row > 0 && point.frequency < profile[row - 1].frequency) {
      fault = "its frequency is below that of the break point before it";
    } else if (!(point.level > 0)) {
      fault = "its acceleration must be above 0";
    }
    if (fault) {
      return BadPoint{row, "Break point #" + text::Plain(row + 1) + " cannot be run: " + fault};
    }
  }
  return std::nullopt;
}

void UseDefaultProfile(TestProgram& program) {
  program.break_points[0] = {.frequency = kLowestSineFrequency, .level = 1};
  program.break_points[1] = {.frequency = kHighestSineFrequency, .level = 1};
  for (GraphSettings& graph : std::span(program.graphs).first(kSineLowerGraph + 1)) {
    graph.show_reference = true;
    graph.show_alarm_or_velocity = graph.show_abort_or_displacement = false;
  }
}

float PlotStep(SineProfile profile) {
  constexpr double kPlotIntervals = 1000;
  const double ratio = double{profile.back().frequency} / profile.front().frequency;
  // From 20 to 2000 Hz the step is ln(100) / 1000 = 0.0046, so each point lies about 0.46% above
  // the last.
  return text::ToSingle(std::log(ratio) / kPlotIntervals);
}

}  // namespace quorvel
