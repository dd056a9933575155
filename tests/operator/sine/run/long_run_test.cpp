/*
 * Takes a sine demo run through the long run time that LongRunWatch sets, and expects it to end by
 * itself without a press of STOP.
 */
#include "tests/operator/run/long_run.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

class LongRun : public SineDemo {
 protected:
  LongRunWatch watch_{driver_, "Srun"};
};

TEST_F(LongRun, AHundredHoursAcrossMidnightsKeepTimeAndMemoryAndEndOnTime) {
  SetRunTime(LongRunWatch::kRunTimeText);
  ASSERT_NO_FATAL_FAILURE(
      watch_.RunThrough([this] { return PressTest(); }, [this] { return StartToFullTest(); }));
  EXPECT_TRUE(WaitForEndOfStop());
}

}  // namespace
}  // namespace quorvel
