/*
 * Takes the demo run through the long watch, with the steps to enter the screen and reach full
 * level, then expects the run timer to end it.
 */
#include "tests/operator/run/long_run.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

class LongRun : public DemoRun {
 protected:
  LongRunWatch watch_{driver_, "Rrun"};
};

TEST_F(LongRun, AHundredHoursAcrossMidnightsKeepTimeAndMemoryAndEndOnTime) {
  SetRunTime(LongRunWatch::kRunTimeText);
  ASSERT_NO_FATAL_FAILURE(
      watch_.RunThrough([this] { return PressTest(); }, [this] { return StartToFullTest(); }));
  EXPECT_TRUE(WaitForStatus("Timer Shut Down"));
}

}  // namespace
}  // namespace quorvel
