#include "operator/common/pointer_help.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using testing::IsEmpty;

TEST_F(DemoRun, OpensReadyToStartWithEveryTipInPlace) {
  ASSERT_TRUE(PressTest());
  EXPECT_TRUE(Works("RrunRunBut"));
  EXPECT_NEAR(Reading("RrunCtlRef"), kProfileGrms, 0.02);
  EXPECT_THAT(MissingTipControls(*forms::ActiveForm(), TipScreen::kRandomRun), IsEmpty());
}

TEST_F(RigRun, LaunchesTheEngineAndClosesItOnExit) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(Exit());
}

}  // namespace
}  // namespace quorvel
