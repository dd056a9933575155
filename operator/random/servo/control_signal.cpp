/*
 * Turns each measured control spectrum into the averaged levels that the servo steers by, and
 * judges how hard they work the shaker. `AverageControl` folds the spectrum into `CtlPsd` and
 * returns the motion, which `LoadOnSystem` weighs against the system's ratings. The line weights
 * persist between calls: the equaliser rewrites them on its passes, and `LineWtReset` puts them
 * back to a fresh value once.
 */
#include "operator/random/servo/control_signal.h"

#include <algorithm>
#include <cmath>

#include "operator/common/shaker_limits.h"

namespace quorvel {
namespace {

constexpr double kLeastControlLevel = 1e-8;
// The share of the old average that a line keeps: at 0.5, an old level of 4 and a new one of 2
// give 3.
constexpr float kFreshWeight = 0.5F;
constexpr float kFreshFineWeight = 0.8F;

constexpr double kSigmasPeak = 3;
constexpr double kSigmasPeakToPeak = 6;

/// The mean square velocity, in (in/s)², of 1 g²/Hz between two frequencies.
double VelocityPower(double low, double high) { return 3778.8338 * (1 / low - 1 / high); }

/// The same of the displacement, in square inches.
double DisplacementPower(double low, double high) {
  // The density of displacement falls with the fourth power of frequency, so the lowest lines make
  // up most of the stroke.
  return 31.881 * (1 / (low * low * low) - 1 / (high * high * high));
}

}  // namespace

Motion AverageControl(ServoState& servo, ConstLines density, const TestPlan& plan) {
  const LineGrid grid = plan.Grid();
  servo.FirstLine = grid.first;
  if (servo.LineWtReset) servo.LineWt.fill(plan.Fine() ? kFreshFineWeight : kFreshWeight);
  servo.LineWtReset = false;

  double power = 0;
  double raw_power = 0;
  Motion squares;
  for (int line = 1; line <= kLastLine; ++line) {
    const bool in_band = InBand(plan.reference.lines[line]);
    const double raw = in_band && line >= grid.first ? density[line] : 0;
    servo.CtlRawLine[line] = static_cast<float>(raw);
    // The floor keeps later divisions by this level, and logarithms of it, finite where nothing is
    // heard.
    const double average =
        std::max(std::lerp(raw, servo.CtlPsd[line], servo.LineWt[line]), kLeastControlLevel);
    servo.CtlPsd[line] = static_cast<float>(average);
    power += average * grid.spacing;
    raw_power += raw * grid.spacing;
    if (!in_band) continue;

    // A line stands for half a spacing on either side: at 20 Hz with a spacing of 5, from 17.5 to
    // 22.5.
    const double low = grid.Frequency(line) - grid.spacing / 2;
    const double high = low + grid.spacing;
    squares.velocity += average * VelocityPower(low, high);
    squares.displacement += average * DisplacementPower(low, high);
    squares.raw_displacement += raw * DisplacementPower(low, high);
  }
  servo.CtlGrms = std::sqrt(power);
  servo.RawGrms = std::sqrt(raw_power);
  return {.velocity = kSigmasPeak * std::sqrt(squares.velocity),
          .displacement = kSigmasPeakToPeak * std::sqrt(squares.displacement),
          .raw_displacement = kSigmasPeakToPeak * std::sqrt(squares.raw_displacement)};
}

SystemLoad LoadOnSystem(const VibrationSystem& system, double grms, const Motion& motion) {
  constexpr double kAbortLevel = 0.95;
  constexpr double kRawStrokeLimit = 0.9;
  constexpr double kOverstrokeLevel = 0.99;

  // The armature would hit its stops before the average had caught up.
  const double stroke = MaxDisplacement(system);
  if (system.abort_on_limit && motion.raw_displacement > kRawStrokeLimit * stroke) {
    return {kOverstrokeLevel, true};
  }
  const double level = std::max(grms / MaxAcceleration(system, system.max_random_force),
                                motion.displacement / stroke);
  // Running at 28.8 of a rated 30 gives 0.96 and aborts, but only where the system asks for it.
  return {level, system.abort_on_limit && level > kAbortLevel};
}

}  // namespace quorvel
