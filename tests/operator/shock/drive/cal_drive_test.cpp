#include "operator/shock/drive/cal_drive.h"

#include <gmock/gmock.h>

#include <vector>

namespace quorvel {
namespace {

constexpr size_t kFrame = 65536;

// The fired calibration pulse must start against the marker's polarity, so that it arrives
// positive, while its tail is the same either way and has run out by the frame's end: a step left
// at the end would be captured as a response the shaker never made.
TEST(ShockCalibrationDrive, TheFiredStepFollowsTheMarkerAndItsTailRunsOutByTheFrameEnd) {
  for (const float polarity : {1.0F, -1.0F}) {
    std::vector<float> target(kFrame, -1);
    std::vector<float> drive(kFrame, -1);
    FiredCalibrationPulse(polarity, target, drive);
    EXPECT_FLOAT_EQ(drive[0], -5440 * polarity);
    EXPECT_FLOAT_EQ(drive[880], 0.26F * 836 - 1088 * polarity);
    EXPECT_FLOAT_EQ(drive[881], 282);
    EXPECT_FLOAT_EQ(drive[55535], 282);
    EXPECT_NEAR(drive[kFrame - 1], 0, 0.01);
    EXPECT_THAT((std::vector<float>{target[0], target[44], target[45], target[880], target[881]}),
                testing::ElementsAre(40, 40, 8, 8, 0));
  }
}

TEST(ShockCalibrationDrive, AShortSeriesIsFilledOnlyAsFarAsItReaches) {
  std::vector<float> target(50, -1);
  std::vector<float> drive(kFrame + 4, -1);
  FiredCalibrationPulse(1, target, drive);
  EXPECT_FLOAT_EQ(target[49], 8);
  EXPECT_FLOAT_EQ(drive[kFrame], -1);
}

}  // namespace
}  // namespace quorvel
