/*
 * Checks how BuildTrace turns the spectra of a run into the curve to be plotted. The fixture fills
 * flat spectra, and At builds a whole trace but returns a single line of it. Tests change run or a
 * spectrum between calls, and the next call to At shows the effect.
 */
#include "operator/random/records/traces.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

class Traces : public ::testing::Test {
 protected:
  Traces() {
    channel1.fill(0.004F);
    channel2.fill(0.04F);
    drive.fill(10);
    std::fill(reference.begin() + 5, reference.begin() + 1000, 0.04F);
  }

  float At(int line, DataSrc source, TraceNumber number = TraceNumber::kFirst) {
    BuildTrace(plot, source, number, run);
    return plot[line];
  }

  LineSpectrum control{}, channel1{}, channel2{}, drive{}, reference{}, plot{};
  // Refers to the spectra above rather than copying them, so it must be declared after them.
  // Values filled in later, even within a test, are seen.
  TraceSources run{.control = control,
                   .channel1 = channel1,
                   .channel2 = channel2,
                   .drive = drive,
                   .reference = reference,
                   .spacing = 1.953,
                   .first_break_point = 20};
};

TEST_F(Traces, EachSourceShowsItsOwnSpectrumAndSilenceLiesOnTheFloor) {
  EXPECT_EQ(At(1035, DataSrc::kChannel1), 0.004F);
  EXPECT_EQ(At(1, DataSrc::kChannel2), 0.04F);
  EXPECT_EQ(At(500, DataSrc::kControl), 1.1e-6F);
}

TEST_F(Traces, TheDriveFollowsTheControlLevel) {
  const struct {
    RandomPhase phase;
    Resolution resolution;
    double control_level;
    double drive_rms;
    float expected;
  } cases[] = {
      {RandomPhase::kFullTest, Resolution::k2Hz, 6, 400, 0.0009F},
      {RandomPhase::kFullTest, Resolution::k2Hz, 0.3, 100, 0.0001F},
      {RandomPhase::kFullTest, Resolution::kFine, 1.5, 100, 0.0016F},
      {RandomPhase::kNoiseTest, Resolution::k2Hz, 6, 0.5, kNotDrawn},
      {RandomPhase::kStopped, Resolution::k2Hz, 5.5, 0, 100},
  };
  for (const auto& row : cases) {
    run.phase = row.phase;
    run.resolution = row.resolution;
    run.control_level = row.control_level;
    run.drive_rms = row.drive_rms;
    EXPECT_FLOAT_EQ(At(100, DataSrc::kDrive), row.expected);
  }
}

TEST_F(Traces, ATransferFunctionIsAnAmplitudeRatioWhereThereIsExcitation) {
  // The spectra hold power, so the ratio is a root: sqrt(0.04 / 0.004) = 3.162.
  EXPECT_NEAR(At(100, DataSrc::kCh2OverCh1), 3.162, 0.001);
  EXPECT_NEAR(At(100, DataSrc::kCh1OverCh2), 0.3162, 0.0001);
  channel1[100] = 0;
  // A silent divisor gives 100 instead of infinity.
  EXPECT_EQ(At(100, DataSrc::kCh2OverCh1), 100);

  // Line 10 lies a quarter of a line below the first break point.
  EXPECT_NEAR(At(10, DataSrc::kCh2OverCh1), 3.162, 0.001);
  EXPECT_EQ(At(10, DataSrc::kCh2OverCh1, TraceNumber::kSecond), 1);
  EXPECT_EQ(At(9, DataSrc::kCh2OverCh1), kLeastDrawn);
  EXPECT_EQ(At(1000, DataSrc::kCh2OverCh1), kLeastDrawn);

  run.phase = RandomPhase::kLoopTest;
  EXPECT_EQ(At(200, DataSrc::kCh2OverCh1), kLeastDrawn);
}

}  // namespace
}  // namespace quorvel
