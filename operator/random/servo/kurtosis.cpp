/*
 * Steers the engine's shaping so that the measured kurtosis meets the programmed one.
 * `InitialShaping` gives the start from a fitted curve, and `SteerKurtosis` then averages each
 * measurement into `KurtosisState` and corrects the shaping through the same curve. The caller
 * keeps the shaping between calls and passes it back in.
 */
#include "operator/random/servo/kurtosis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "operator/random/reference/profile.h"

namespace quorvel {
namespace {

constexpr int kLongestAverage = 100;
/// Until then the slow averages still remember the way up from the noise.
constexpr int kSettledCount = 75;

/// The band of the test over the span of the analysis range.
double BandFraction(const TestPlan& plan) {
  constexpr double kSpan = 2000;
  constexpr double kFineSpan = 500;
  const auto points = BreakPoints(plan.program.break_points);
  return (points.back().frequency - points.front().frequency) / (plan.Fine() ? kFineSpan : kSpan);
}

/// The shaping that takes in the whole band: only odd lines are lined up.
double WholeBand(const TestPlan& plan) {
  constexpr double kOddLines = 512;
  return kOddLines * BandFraction(plan);
}

/// A fit to the engine's synthesis: the shaping for a kurtosis is proportional to this.
double ShapingCurve(double kurtosis, const TestPlan& plan) {
  // A kurtosis of 3 or less has no excess, which also keeps the square root real. With a band
  // fraction of 1, a kurtosis of 5 gives 512 * sqrt(2), about 724, and `InitialShaping` takes
  // 0.075 of that, about 54.
  constexpr double kBandExponent = -1.48;
  const double excess = std::max(kurtosis - kGaussianKurtosis, 0.0);
  return WholeBand(plan) * std::sqrt(std::pow(BandFraction(plan), kBandExponent) * excess);
}

double OfControl(ControlMode control, double channel1, double channel2) {
  if (control == ControlMode::kChannel1) return channel1;
  if (control == ControlMode::kChannel2) return channel2;
  return std::midpoint(channel1, channel2);
}

double SlowWeight(const KurtosisState& state) { return 2.0 / state.KurtN; }

/// Returns the value to show.
double Average(KurtosisState& state, double channel1, double channel2, ControlMode control) {
  constexpr double kLeastFastWeight = 0.25;
  // The cap stops the slow weight from shrinking below 2/100, so the averages go on following
  // changes.
  state.KurtN = std::min(state.KurtN + 1, kLongestAverage);
  const double slow = SlowWeight(state);
  state.KurtCh1Avg = std::lerp(state.KurtCh1Avg, channel1, slow);
  state.KurtCh2Avg = std::lerp(state.KurtCh2Avg, channel2, slow);
  // The control's average drives the correction, so its weight stays at 0.25 or more however long
  // the test runs.
  state.KurtCtlAvg = std::lerp(state.KurtCtlAvg, OfControl(control, channel1, channel2),
                               std::max(slow, kLeastFastWeight));
  // Starting both channels from the control's average keeps the shown value from jumping as it
  // passes to the slow averages.
  if (state.KurtN == kSettledCount) state.KurtCh1Avg = state.KurtCh2Avg = state.KurtCtlAvg;
  return state.KurtN < kSettledCount ? state.KurtCtlAvg
                                     : OfControl(control, state.KurtCh1Avg, state.KurtCh2Avg);
}

}  // namespace

bool ControlsKurtosis(const VibrationSystem& system) {
  return system.kurtosis_control && system.clip_or_kurtosis > kGaussianKurtosis;
}

double InitialShaping(const TestPlan& plan) {
  constexpr double kSlope = 0.075;
  return kSlope * ShapingCurve(plan.program.system.clip_or_kurtosis, plan);
}

KurtosisStep SteerKurtosis(KurtosisState& state, double channel1, double channel2, double shaping,
                           const TestPlan& plan) {
  constexpr double kSlope = 0.08;
  constexpr double kUsualGain = 0.1;
  constexpr double kSettledWeight = 0.05;
  constexpr double kCloseShare = 0.05;
  constexpr double kMostOfBand = 1.1;

  const double shown = Average(state, channel1, channel2, plan.program.control);
  const double wanted = plan.program.system.clip_or_kurtosis;
  // Compared on the curve because shaping goes with the root of the excess. Positive when the
  // kurtosis is too high: 6 against a wanted 5, at a band fraction of 1, gives about 13, and the
  // usual gain takes 1.3 off the shaping.
  const double error = kSlope * (ShapingCurve(state.KurtCtlAvg, plan) - ShapingCurve(wanted, plan));
  // The slow weight falls below 0.05 from a count of 41; the gain then shrinks with it, down to
  // 0.02, unless the average strays 5% from the target.
  const bool settled = SlowWeight(state) < kSettledWeight &&
                       std::abs(wanted - state.KurtCtlAvg) < kCloseShare * wanted;
  const double corrected = shaping - error * (settled ? SlowWeight(state) : kUsualGain);
  const double most = kMostOfBand * WholeBand(plan);
  return {.shaping = std::min(corrected, most), .at_most = corrected > most, .kurtosis = shown};
}

}  // namespace quorvel
