#include <csignal>
#include <numeric>

#include "tests/engine/engine_fixture.h"

namespace dravek {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

// 1000 lines and their mirror images of 100 counts, each scattered by a mean square of 1.08.
constexpr double kRmsOfTable100 = 4648;

class RandomEngine : public EngineOnRig {
 protected:
  // At this gain the inputs get a tenth of the drive.
  RandomEngine() : EngineOnRig({.drive_counts_per_g = 2670}) {}

  // Returns when the drive has faded in.
  bool StartDrive(const std::string& mode, float magnitude) {
    const bool started = screen_.Launch(mode) && screen_.SetRandomDrive(magnitude) &&
                         screen_.Ask(EngineRequest::StartOutput) == AckDone && rig_.WaitForSound();
    rig_.Record(mode == "LowGear" ? 1.1s : 0.3s);
    return started;
  }
};

TEST_F(RandomEngine, ReadsAToneOnItsLineInBothRanges) {
  rig_.SetShaker({.hum = {.hz = 500, .counts = 1000}});
  const View spectrum(ViewCode::AttachInputSpectrum);
  for (const auto& [mode, gear] : {std::pair("", 1), {"LowGear", 4}}) {
    ASSERT_TRUE(screen_.Launch(mode));
    rig_.Record(gear * 0.512s + 0.3s);  // A whole block at the input level just set.
    ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);

    const std::size_t line = gear * 256;
    RecordProperty("lines " + std::to_string(line),
                   testing::PrintToString(
                       std::vector(&spectrum.begin()[line - 1], &spectrum.begin()[line + 2])));
    EXPECT_NEAR(spectrum[line] / (gear * gear), 7.554e11, 1e9);
    EXPECT_NEAR(spectrum[line - 1] / (gear * gear), 2.594e11, 4e8);
    EXPECT_NEAR(spectrum[line + 1] / (gear * gear), 2.594e11, 4e8);
  }

  Stats(Ch2Cal) = 0.5;
  Stats(SpecChan) = 2;
  ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
  EXPECT_NEAR(spectrum[1024] / 4, 7.554e11, 1e9);
  EXPECT_EQ(Stats(KurtCh1), 0) << "kurtosis control is off";
}

TEST_F(RandomEngine, PlaysItsTableAsGaussianNoiseUntilKurtosisIsShaped) {
  ASSERT_TRUE(StartDrive("", 100));
  const rig::Recording plain = rig_.Record(8s);
  EXPECT_NEAR(rig::Rms(plain.left), kRmsOfTable100, 0.02 * kRmsOfTable100);
  EXPECT_NEAR(rig::Kurtosis(plain.left), 3, 0.15);
  EXPECT_EQ(plain.left, plain.right);

  Stats(KurtFreq) = 1000;
  Stats(KurtTarget) = 5;
  rig_.Record(1.5s);  // The frames already made.
  const rig::Recording shaped = rig_.Record(4s);
  EXPECT_GT(rig::Kurtosis(shaped.left), 4);
  ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
  EXPECT_GT(Stats(KurtCh1), 3);
  EXPECT_NEAR(Stats(KurtCh2), Stats(KurtCh1), 0.1);

  RecordProperty("rms", std::to_string(rig::Rms(plain.left)));
  RecordProperty("kurtosis", std::to_string(rig::Kurtosis(plain.left)));
  RecordProperty("shaped", std::to_string(rig::Kurtosis(shaped.left)));
}

TEST_F(RandomEngine, LowGearPlaysTheSameLevelWithoutAGap) {
  ASSERT_TRUE(StartDrive("LowGear", 100));
  const std::vector<double> played = rig_.Record(12s).left;
  EXPECT_NEAR(rig::Rms(played), kRmsOfTable100, 0.03 * kRmsOfTable100);
  EXPECT_EQ(std::search_n(played.begin(), played.end(), 4, 0.0), played.end());
}

TEST_F(RandomEngine, ANewTableReplacesTheFrameThatWaitsToBeWritten) {
  ASSERT_TRUE(screen_.Launch(""));
  ASSERT_EQ(screen_.Ask(StuffSine), AckDone);  // Makes a frame from the silent table.
  ASSERT_TRUE(screen_.SetRandomDrive(100));
  ASSERT_EQ(screen_.Ask(EngineRequest::StartOutput), AckDone);
  // The first lap of the ring is silent for 0.9 s, and that frame would add 0.5 s.
  EXPECT_GT(rig::Peak(rig_.Record(1.15s).left), 1000);
}

// The servo steps its level only on a measurement of the table that the step made: one that heard
// any of the table before would tell it too little.
TEST_F(RandomEngine, AMeasurementTellsWhichTableItHeardThroughout) {
  for (const auto& [mode, block] : {std::pair("", 0.512s), {"LowGear", 2.048s}}) {
    Stats(DriveNumber) = 1;
    ASSERT_TRUE(StartDrive(mode, 100));
    const auto heard = [this](float number) {
      return support::Eventually(
          [&] {
            return screen_.Ask(EngineRequest::Measure) == AckDone && Stats(MeasuredDrive) == number;
          },
          10s);
    };
    ASSERT_TRUE(heard(1)) << mode;

    Stats(DriveNumber) = 2;
    ASSERT_TRUE(screen_.SetRandomDrive(0));
    const rig::Instant silenced = std::chrono::steady_clock::now();
    ASSERT_TRUE(heard(2)) << mode;
    const rig::Seconds late = std::chrono::steady_clock::now() - silenced;
    EXPECT_EQ(rig::Peak(rig_.Last(block).left), 0) << mode;
    // The ring, the frame that waits and its overlap, and the block.
    EXPECT_LT(late, (mode == std::string_view("") ? 1.7s : 6.5s) + block) << mode;
    RecordProperty(std::string("heard after, ") + mode, std::to_string(late.count()));
    ASSERT_TRUE(screen_.Ask(EngineRequest::StopOutput) == AckDone);
  }
}

// An engine held up leaves a gap in the drive, which a block that spans it measures as a fall in
// level: the servo must not step on that.
TEST_F(RandomEngine, AMeasurementOverAGapInTheDriveHeardNoTable) {
  Stats(DriveNumber) = 1;
  ASSERT_TRUE(StartDrive("", 100));
  const auto measured = [this] {
    return screen_.Ask(EngineRequest::Measure) == AckDone ? Stats(MeasuredDrive) : -1;
  };
  ASSERT_TRUE(support::Eventually([&] { return measured() == 1; }, 10s));

  rig_.Suspend(EngineProcessId());
  EXPECT_TRUE(rig_.WaitForSilence(0.3s));
  ::kill(EngineProcessId(), SIGCONT);
  EXPECT_EQ(measured(), 0);
  EXPECT_TRUE(support::Eventually([&] { return measured() == 1; }, 10s));
}

// An input that stalls keeps the block it had while the output goes on: that block must not be
// taken for one of the table played meanwhile. The new table is silent, so a block that really
// heard it measures next to nothing.
TEST_F(RandomEngine, AMeasurementOfAStalledInputHeardNoNewTable) {
  rig_.SetLoopBack();
  Stats(DriveNumber) = 1;
  ASSERT_TRUE(StartDrive("", 100));
  const View spectrum(ViewCode::AttachInputSpectrum);
  const auto level = [&] {
    return std::accumulate(spectrum.begin(), spectrum.begin() + 1024, 0.0);
  };
  ASSERT_TRUE(support::Eventually(
      [&] { return screen_.Ask(EngineRequest::Measure) == AckDone && Stats(MeasuredDrive) == 1; },
      10s));
  const double loud = level();

  Stats(DriveNumber) = 2;
  ASSERT_TRUE(screen_.SetRandomDrive(0));
  rig_.Record(0.7s);  // Most of the way through the ring, so that the new table plays in the stall.
  const int starts = rig_.CaptureStarts();
  rig_.SetCaptureFault(rig::Fault::kFrozen);
  bool cured = false;
  double worst = 0;
  for (const rig::Instant end = std::chrono::steady_clock::now() + 6s;
       std::chrono::steady_clock::now() < end;) {
    // The engine's restart of the input cures it, as it often does.
    if (!cured && rig_.CaptureStarts() > starts) {
      rig_.SetCaptureFault(rig::Fault::kNone);
      cured = true;
    }
    ASSERT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
    if (Stats(MeasuredDrive) == 2) worst = std::max(worst, level() / loud);
  }
  EXPECT_TRUE(cured);
  // A single frame of the loud table in the block would be a few ten-thousandths of it.
  EXPECT_LT(worst, 1e-5) << "a block reported as the silent table heard the loud one";
  RecordProperty("worst", std::to_string(worst));
  EXPECT_EQ(Stats(MeasuredDrive), 2) << "the table is heard once the input is back";
}

TEST_F(RandomEngine, ObeysTheClipLevelTheMasterVolumeAndANewTable) {
  Stats(OutClip) = 3000;
  ASSERT_TRUE(StartDrive("", 100));
  EXPECT_EQ(rig::Peak(rig_.Record(0.5s).left), 3000);

  ASSERT_TRUE(screen_.SetMaster(0));
  EXPECT_TRUE(rig_.WaitForSilence(1s));
  EXPECT_TRUE(rig_.Playing());
  ASSERT_TRUE(screen_.SetMaster(65535));
  ASSERT_TRUE(rig_.WaitForSound());

  // At worst a full ring, the waiting frame and its overlap still hold the old drive: 1.7 s.
  ASSERT_TRUE(screen_.SetRandomDrive(0));
  const rig::Instant lowered = std::chrono::steady_clock::now();
  ASSERT_TRUE(rig_.WaitForSilence(1s));
  EXPECT_LT(rig::Seconds(rig_.LastSound() - lowered).count(), 1.7);
}

}  // namespace
}  // namespace dravek
