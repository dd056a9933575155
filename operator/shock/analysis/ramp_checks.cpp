#include "operator/shock/analysis/ramp_checks.h"

#include <cmath>

#include "operator/shock/analysis/limits.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// Below both of these the response is lost: in the noise, or far below the programmed pulse.
constexpr float kNoiseTimes = 3;
constexpr float kProgrammedPeakShare = 50;
constexpr float kNoiseDisplacementTimes = 4;
constexpr float kProgrammedDisplacementShare = 5;

/// A first ramp pulse that asks for more than this many times the last response goes to an eighth
/// of the level instead.
constexpr double kFirstStepGrowth = 3;
constexpr double kWeakFirstShare = 0.125;

constexpr double kLongestTwoDecimalReference = 99.99;

}  // namespace

bool LoopResponseLow(const LoopResponse& r) {
  const bool weak = kNoiseTimes * r.noise_floor >= r.mean_acceleration ||
                    r.programmed_peak / kProgrammedPeakShare >= r.mean_acceleration;
  const bool still = kNoiseDisplacementTimes * r.noise_displacement >= r.displacement ||
                     r.programmed_displacement / kProgrammedDisplacementShare >= r.displacement;
  return weak && still;
}

double EqualisationRatio(double level_db) { return std::pow(10, level_db / 20); }

double RampPulseRatio(int ramp_step, double level_db, double last_peak, double programmed_peak) {
  const double level = EqualisationRatio(level_db);
  const double ratio = RampRatio(ramp_step, level_db);
  if (ramp_step == 1 && level > 0 && programmed_peak > 0 &&
      ratio > kFirstStepGrowth * last_peak / (level * programmed_peak)) {
    return kWeakFirstShare * level;
  }
  return ratio;
}

std::string ReferenceText(float g) {
  return text::Format(g, g <= static_cast<float>(kLongestTwoDecimalReference) ? ".00" : ".0");
}

}  // namespace quorvel
