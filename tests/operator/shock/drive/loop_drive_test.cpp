#include "operator/shock/drive/loop_drive.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvel {
namespace {

constexpr int32_t kFrame = 4096;

/// A half sine of 30 g and 11 ms after 4 ms of pre-pulse at rest.
std::vector<float> HalfSine(int32_t& start, int32_t& samples) {
  start = static_cast<int32_t>(4 / 0.022676) + 1;
  samples = 485;
  std::vector<float> target(kFrame);
  for (int32_t i = 0; i < samples; ++i) {
    target[start + i] = static_cast<float>(30 * std::sin(std::numbers::pi * i / samples));
  }
  return target;
}

TEST(ShockLoopDrive, TheFirstDriveIsTheReferenceAndItsIntegralAtFiveCountsEach) {
  int32_t start = 0;
  int32_t samples = 0;
  const std::vector<float> target = HalfSine(start, samples);
  const SegmentDurations durations{.pre_pulse = 4, .pulse = 11, .post_pulse = 0};
  std::vector<float> up(kFrame);
  std::vector<float> down(kFrame);
  const LoopDrive made = FirstLoopDrive(target, up, durations, 1);
  FirstLoopDrive(target, down, durations, -1);

  EXPECT_FLOAT_EQ(made.target_peak, *std::ranges::max_element(target));
  EXPECT_NEAR(made.target_mean, 30 * 2 / std::numbers::pi, 0.1);
  // The sign turns the integral only: half the sum is the reference at 5 counts, half the
  // difference the integral at 5 counts, which holds its end level to the end of the frame.
  float integral_peak = 0;
  for (int32_t i = 0; i < kFrame; ++i) {
    const float reference = (up[i] + down[i]) / 2;
    const float integral = (up[i] - down[i]) / 2;
    ASSERT_NEAR(reference, 5 * target[i] / made.target_peak, 1e-4) << i;
    ASSERT_GE(integral, -1e-6) << i;
    integral_peak = std::max(integral_peak, integral);
  }
  EXPECT_NEAR(integral_peak, 5, 1e-4);
  EXPECT_NEAR((up[kFrame - 1] - down[kFrame - 1]) / 2, 5, 1e-4);

  DoubleDrive(up);
  EXPECT_NEAR(up[kFrame - 1], 10, 2e-4);
}

TEST(ShockLoopDrive, ASilentReferenceGivesASilentDrive) {
  std::vector<float> target(kFrame);
  std::vector<float> drive(kFrame, 7);
  const LoopDrive made = FirstLoopDrive(target, drive, {.pre_pulse = 1, .pulse = 11}, 1);
  EXPECT_EQ(made.target_peak, 0);
  EXPECT_TRUE(std::ranges::all_of(drive, [](float sample) { return sample == 0; }));
}

}  // namespace
}  // namespace quorvel
