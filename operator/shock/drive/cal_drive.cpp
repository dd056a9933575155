#include "operator/shock/drive/cal_drive.h"

#include <algorithm>
#include <cstddef>

namespace quorvel {
namespace {

constexpr size_t kPulseSamples = 65536;
// The plateaus' ends, by sample, and their levels: target in g, drive in counts.
constexpr size_t kHighEnd = 44;
constexpr size_t kLowEnd = 880;
constexpr float kHighTarget = 40;
constexpr float kLowTarget = 8;
constexpr float kHighDrive = -5440;
constexpr float kLowDrive = -1088;
// The fired pulse's ramp rises from the low level by this much a sample; its plateau then holds
// until this sample and runs out by the second slope.
constexpr float kRampSlope = 0.26F;
constexpr float kTailDrive = 282;
constexpr size_t kTailEnd = 55535;
constexpr float kRunOutSlope = 0.0282F;

float Level(size_t i, float high, float low) {
  if (i <= kHighEnd) return high;
  return i <= kLowEnd ? low : 0.0F;
}

size_t Reach(std::span<float> series) { return std::min(kPulseSamples, series.size()); }

}  // namespace

void CalibrationTarget(std::span<float> target) {
  for (size_t i = 0; i < Reach(target); ++i) target[i] = Level(i, kHighTarget, kLowTarget);
}

void BuiltInCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive) {
  CalibrationTarget(target);
  for (size_t i = 0; i < Reach(drive); ++i) drive[i] = Level(i, kHighDrive, kLowDrive) * polarity;
}

void FiredCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive) {
  CalibrationTarget(target);
  for (size_t i = 0; i < Reach(drive); ++i) {
    const auto sample = static_cast<float>(i);
    if (i <= kHighEnd) {
      drive[i] = kHighDrive * polarity;
    } else if (i <= kLowEnd) {
      drive[i] = kRampSlope * (sample - static_cast<float>(kHighEnd)) + kLowDrive * polarity;
    } else if (i <= kTailEnd) {
      drive[i] = kTailDrive;
    } else {
      drive[i] = kTailDrive - kRunOutSlope * (sample - static_cast<float>(kTailEnd));
    }
  }
}

}  // namespace quorvel
