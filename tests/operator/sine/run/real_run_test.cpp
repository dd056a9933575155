/*
 * Runs a sine sweep for as many minutes as RealMinutes() gives, counted once full test is reached,
 * and checks the drive for gaps; zero minutes skips the run.
 */
#include "tests/operator/run/real_run.h"

#include <numbers>

#include "operator/common/run_state.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using RealRun = SineRig;

TEST_F(RealRun, SweepsAtFullLevelWithNoGapInTheDrive) {
  const int minutes = RealMinutes();
  if (minutes == 0) GTEST_SKIP() << "QUORVEL_REAL_MINUTES asks for this run";
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // The level watched is a sine's peak, root two times its RMS.
  const DriveFigures figures = WatchRealRun(
      bench_, std::chrono::minutes(minutes), 1,
      [](const rig::Recording& stretch) { return rig::Rms(stretch.g[0]) * std::numbers::sqrt2; },
      [this] { return ScrnRunState == RunState::kRunning && TimesLogged("Sht Dn") == 0; });
  ExpectNoGap(figures, 1);
  EXPECT_TRUE(Stop());
  EXPECT_TRUE(WaitForStillTable());
}

}  // namespace
}  // namespace quorvel
