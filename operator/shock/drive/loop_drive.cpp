#include "operator/shock/drive/loop_drive.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

/// ms a sample, as the integration steps it.
constexpr double kSamplePeriodMs = 0.022676;

}  // namespace

LoopDrive FirstLoopDrive(std::span<const float> target, std::span<float> drive,
                         const SegmentDurations& durations, int sign, float level) {
  const int64_t samples = static_cast<int64_t>(std::min(target.size(), drive.size()));
  LoopDrive made;
  if (samples == 0) return made;

  // The running integral, in g·ms, up to the end of the pre-pulse, over the main pulse and on to
  // the end of the frame. A bound may be fractional: a loop runs while its index is within it.
  drive[0] = 0;
  const auto integrate = [&](int64_t i) {
    drive[i] = static_cast<float>(sign * target[i] * kSamplePeriodMs + drive[i - 1]);
  };
  const int64_t pre_end =
      std::min(static_cast<int64_t>(durations.pre_pulse / kSamplePeriodMs), samples - 1);
  int64_t i = 1;
  for (; i <= pre_end; ++i) integrate(i);
  const int64_t main_end =
      std::min(static_cast<int64_t>(static_cast<double>(i) + durations.pulse / kSamplePeriodMs),
               samples - 1);
  float integral_peak = 0;
  double target_sum = 0;
  int64_t main_samples = 0;
  for (; i <= main_end; ++i) {
    integrate(i);
    integral_peak = std::max(integral_peak, std::abs(drive[i]));
    target_sum += std::abs(target[i]);
    ++main_samples;
  }
  for (; i < samples; ++i) integrate(i);
  if (main_samples > 0) made.target_mean = static_cast<float>(target_sum / main_samples);

  for (int64_t j = 0; j < samples; ++j) {
    drive[j] = integral_peak > 0 ? drive[j] * level / integral_peak : 0;
    made.target_peak = std::max(made.target_peak, std::abs(target[j]));
  }
  if (made.target_peak > 0) {
    for (int64_t j = 0; j < samples; ++j) drive[j] += target[j] * level / made.target_peak;
  }
  return made;
}

void DoubleDrive(std::span<float> drive) {
  for (float& sample : drive) sample *= 2;
}

}  // namespace quorvel
