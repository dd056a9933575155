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

}  // namespace

void BuiltInCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive) {
  const auto level = [](size_t i, float high, float low) {
    if (i <= kHighEnd) return high;
    return i <= kLowEnd ? low : 0.0F;
  };
  for (size_t i = 0; i < std::min(kPulseSamples, target.size()); ++i) {
    target[i] = level(i, kHighTarget, kLowTarget);
  }
  for (size_t i = 0; i < std::min(kPulseSamples, drive.size()); ++i) {
    drive[i] = level(i, kHighDrive, kLowDrive) * polarity;
  }
}

}  // namespace quorvel
