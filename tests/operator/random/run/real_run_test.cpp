/*
 * Holds a random run at full level on the rig for the requested minutes, judging the drive for
 * gaps and the level by the first recorded location, then stops it and waits for a still table.
 */
#include "tests/operator/run/real_run.h"

#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using RealRun = RigRun;

TEST_F(RealRun, HoldsFullLevelWithNoGapInTheDrive) {
  const int minutes = RealMinutes();
  if (minutes == 0) GTEST_SKIP() << "QUORVEL_REAL_MINUTES asks for this run";
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const DriveFigures figures = WatchRealRun(
      bench_, std::chrono::minutes(minutes), kProfileGrms,
      [](const rig::Recording& stretch) { return rig::Rms(stretch.g[0]); },
      [this] { return Status() == "At Full Test"; });
  ExpectNoGap(figures, 1);
  EXPECT_TRUE(Stop());
  EXPECT_TRUE(WaitForStillTable());
}

}  // namespace
}  // namespace quorvel
