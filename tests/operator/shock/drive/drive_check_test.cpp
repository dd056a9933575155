/*
 * Checks what happens to a corrected drive before it is played. ShapeAndCheckDrive first shapes
 * the samples in place, taking off the offset and tapering the tail, then judges the peak against
 * full scale and against the drive before it. DriveHistory carries the peaks and the aim from one
 * call to the next, so a test that looks at growth has to set it up or pass the same one again.
 * The meter functions put a level on the logarithmic scale that the checks use too.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "operator/shock/drive/correction.h"

namespace quorvel {
namespace {

constexpr int32_t kFrame = 32768;

/// A corrected drive: a half sine of `peak` counts from sample 2, on an offset.
std::vector<float> HalfSine(float peak, int32_t length, float offset) {
  // The pulse starts at sample 2 because the first two samples tell the offset, so they must hold
  // nothing else. The element after the frame shows whether anything is written beyond it.
  std::vector<float> drive(kFrame + 1, offset);
  for (int32_t i = 0; i < length; ++i) {
    drive[2 + i] += peak * static_cast<float>(std::sin(std::numbers::pi * i / length));
  }
  return drive;
}

/// A corrected drive whose peak is one sample of `peak` counts.
std::vector<float> Spike(float peak) {
  std::vector<float> drive(kFrame + 1);
  // Sample 100 lies inside the default reference of 485 samples, ahead of the taper, and samples 0
  // and 1 are zero. The peak therefore passes through shaping unchanged.
  drive[100] = peak;
  return drive;
}

// 485 samples are 11 ms at 44.1 kHz. With ratio and aim both 1 this is a pulse at full level.
DriveShape Shape(int32_t reference_len = 485) {
  return {.frame_len = kFrame,
          .reference_len = reference_len,
          .duration_ms = 11,
          .target_ratio = 1,
          .aim = 1};
}

TEST(DriveShaping, TheOffsetGoesAndTheDriveTapersToZeroAfterTheReference) {
  struct Case {
    int32_t reference_len;
    int32_t taper_end;  ///< Four times the reference, but no sooner than 441.
  };
  for (const Case c : {Case{100, 441}, Case{110, 441}, Case{200, 800}}) {
    std::vector<float> drive(kFrame + 1, 1000);
    // The offset is read here, so 1000 becomes 800 in the rest of the frame. Taking it from
    // anywhere else would give 0.
    drive[0] = drive[1] = 200;
    DriveHistory history{.peak = 1};
    ShapeAndCheckDrive(drive, Shape(c.reference_len), history);

    // The taper is half a cosine from the end of the reference. For a reference of 200 it runs
    // over 600 samples, and halfway, at sample 500, the 800 counts are down to 400. For 100 and
    // 110, four times the reference is 400 and 440, so both end at 441.
    const int32_t length = c.taper_end - c.reference_len;
    EXPECT_FLOAT_EQ(drive[0], 0);
    EXPECT_FLOAT_EQ(drive[c.reference_len - 1], 800);
    EXPECT_FLOAT_EQ(drive[c.reference_len], 800);
    EXPECT_NEAR(drive[c.reference_len + length / 2],
                400 * (1 + std::cos(std::numbers::pi * (length / 2) / length)), 0.01);
    EXPECT_NEAR(drive[c.taper_end], 0, 0.01);
    EXPECT_EQ(drive[c.taper_end + 1], 0);
    EXPECT_EQ(drive[kFrame - 1], 0);
    EXPECT_EQ(drive[kFrame], 1000) << "beyond the frame";
  }
}

TEST(DriveShaping, APulseOfAMillisecondOrLessKeepsItsOffset) {
  std::vector<float> drive(kFrame, 50);
  // 44 samples are just under 1 ms. The whole frame is at 50, so removing the offset would leave 0
  // at sample 10.
  DriveShape shape = Shape(44);
  shape.duration_ms = 1;
  DriveHistory history;
  ShapeAndCheckDrive(drive, shape, history);
  EXPECT_EQ(drive[10], 50);
}

TEST(DriveShaping, AReferenceLongerThanAQuarterOfTheFrameTapersOnlyToTheFramesEnd) {
  constexpr int32_t kLong = 65536;
  std::vector<float> drive(kLong + 1, 100);
  // Zeros here mean no offset, so the 100 counts remain and only the taper acts on them. At the
  // frame's last sample it has come down to about 89.
  drive[0] = drive[1] = 0;
  DriveShape shape = Shape(40000);
  shape.frame_len = kLong;
  DriveHistory history;
  ShapeAndCheckDrive(drive, shape, history);
  // The taper would have run to 160000; it is cut where the frame ends.
  EXPECT_NEAR(drive[kLong - 1], 50 * (1 + std::cos(3.14159 * (kLong - 1 - 40000) / 120000.0)),
              0.01);
  EXPECT_EQ(drive[kLong], 100);
}

TEST(DriveLevel, ThePeakIsTheLargerOfTheDriveAsComputedAndAsPlayed) {
  // Computed, the pulse peaks at 32300 counts; with its offset removed, as it is played, at 32800,
  // beyond what the engine can play.
  std::vector<float> drive = HalfSine(32800, 480, -500);
  DriveHistory history{.peak = 100};
  const DriveCheck check = ShapeAndCheckDrive(drive, Shape(), history);
  EXPECT_NEAR(history.peak, 32800, 0.5);
  EXPECT_TRUE(check.max_drive);
  EXPECT_NEAR(check.percent, std::log(32800.0) / std::log(32768.0) * 100, 1E-4);
}

TEST(DriveLevel, TheDriveGoesOffAboveFullScaleOrAfterTwoDrivesAbove98Percent) {
  // A single drive may reach 32730 counts, slightly less than the 32768 that make 100 %; one count
  // more shuts it down.
  for (const float peak : {32730.0F, 32731.0F}) {
    DriveHistory history{.peak = 1};
    std::vector<float> drive = Spike(peak);
    EXPECT_EQ(ShapeAndCheckDrive(drive, Shape(), history).max_drive, peak > 32730) << peak;
  }
  // 98 % of full scale on the log axis is 32768^0.98, 26615 counts.
  struct Pair {
    float first, second;
    bool second_off;
  };
  for (const Pair c :
       {Pair{26700, 26700, true}, Pair{26500, 26700, false}, Pair{26700, 20000, true}}) {
    // Both drives of a pair share this history, so the second call knows the peak of the first. A
    // fresh history for each call would test only single drives.
    DriveHistory history{.peak = 1};
    std::vector<float> drive = Spike(c.first);
    EXPECT_FALSE(ShapeAndCheckDrive(drive, Shape(), history).max_drive) << c.first;
    drive = Spike(c.second);
    EXPECT_EQ(ShapeAndCheckDrive(drive, Shape(), history).max_drive, c.second_off) << c.second;
  }
}

TEST(DriveLevel, ASampleThatIsNoNumberShutsTheDriveDownAndIsNeverPlayed) {
  for (const float bad : {NAN, INFINITY}) {
    std::vector<float> drive = Spike(1000);
    // One bad sample silences the whole frame, not just itself. The recorded peak stays at 900,
    // since a peak that is no number would spoil every later comparison.
    drive[300] = bad;
    DriveHistory history{.peak = 900};
    const DriveCheck check = ShapeAndCheckDrive(drive, Shape(), history);
    EXPECT_TRUE(check.non_finite && check.max_drive && check.ShutDown());
    EXPECT_TRUE(std::all_of(drive.begin(), drive.begin() + kFrame, [](float x) { return x == 0; }));
    EXPECT_FLOAT_EQ(history.peak, 900);
  }
}

// Growth is the new peak over the previous one, and reaching the limit is enough to trip. The
// limit is 2 at the full level and 4 below it, or 1.4 times the rise in aim where that is more.
// From 0.125 to 0.5 the rise is 4 and the limit 5.6, so 5.5 passes and 5.61 does not.
TEST(DriveGrowth, TheLimitFollowsTheRiseTheProgramItselfAsksFor) {
  struct Case {
    const char* what;
    double previous_aim, aim, target_ratio;
    float growth;
    bool demand;
  };
  const Case cases[] = {
      {"full level, steady", 1, 1, 1, 1.99F, false},
      {"full level, steady", 1, 1, 1, 2.0F, true},
      {"reduced level, steady", 0.999, 0.999, 0.999, 3.99F, false},
      {"reduced level, steady", 0.999, 0.999, 0.999, 4.0F, true},
      // From -8 dB straight to the full level is a rise of 2.51: the limit is 1.4 times that.
      {"-8 dB to full", 0.398, 1, 1, 2.6F, false},
      {"-8 dB to full", 0.398, 1, 1, 3.52F, true},
      // A ramp pulse four times the last.
      {"ramp x4", 0.125, 0.5, 0.5, 5.5F, false},
      {"ramp x4", 0.125, 0.5, 0.5, 5.61F, true},
      // The first ramp pulse aimed at half its ratio, so the second rises twice as much.
      {"after the first ramp step", 0.25, 1, 1, 2.7F, false},
      {"after the first ramp step", 0.25, 1, 1, 5.61F, true},
  };
  for (const Case& c : cases) {
    // Previous peaks of 1000 make the spike's height in thousands equal to the growth.
    DriveHistory history{.peak = 1000, .previous_peak = 1000, .previous_aim = c.previous_aim};
    std::vector<float> drive = Spike(1000 * c.growth);
    DriveShape shape = Shape();
    shape.target_ratio = c.target_ratio;
    shape.aim = c.aim;
    const DriveCheck check = ShapeAndCheckDrive(drive, shape, history);
    EXPECT_EQ(check.demand, c.demand) << c.what << " x" << c.growth;
    EXPECT_FALSE(check.max_drive);
    // The peak and aim of this drive become the previous ones, ready for the next call.
    EXPECT_FLOAT_EQ(history.previous_peak, history.peak);
    EXPECT_EQ(history.previous_aim, c.aim);
  }
}

TEST(DriveGrowth, TheFirstCorrectionAfterResetHasNothingToGrowFrom) {
  // A previous peak of 0 switches the growth check off. Measured against the peak of 100, this
  // drive would be a rise of 200 times.
  DriveHistory history{.peak = 100, .previous_peak = 0};
  std::vector<float> drive = Spike(20000);
  EXPECT_FALSE(ShapeAndCheckDrive(drive, Shape(), history).ShutDown());
  EXPECT_FLOAT_EQ(history.previous_peak, 20000);
}

TEST(DriveGrowth, BothShutdownsCanComeFromOneDrive) {
  // 33000 is above 32730 and 3.3 times the previous peak, where 2 is the limit. The history moves
  // on even though the drive is shut down.
  DriveHistory history{.peak = 10000, .previous_peak = 10000, .previous_aim = 1};
  std::vector<float> drive = Spike(33000);
  const DriveCheck check = ShapeAndCheckDrive(drive, Shape(), history);
  EXPECT_TRUE(check.max_drive && check.demand);
  EXPECT_FLOAT_EQ(history.previous_peak, 33000);
}

// Each limit belongs to the band below it. On the logarithmic scale 40 % is 32768^0.4 = 64 counts
// and 90 % about 11585.
TEST(DriveLevel, TheMeterTurnsGreenAbove40AndRedAbove90Percent) {
  EXPECT_EQ(DriveMeterBandOf(40), DriveMeterBand::kLow);
  EXPECT_EQ(DriveMeterBandOf(40.01), DriveMeterBand::kNormal);
  EXPECT_EQ(DriveMeterBandOf(90), DriveMeterBand::kNormal);
  EXPECT_EQ(DriveMeterBandOf(90.01), DriveMeterBand::kHigh);
  // Zero counts have no logarithm, so silence is given as 0 %.
  EXPECT_EQ(DriveLevelPercent(0), 0);
  EXPECT_NEAR(DriveLevelPercent(32768), 100, 1E-9);
}

}  // namespace
}  // namespace quorvel
