// The servo's test of its control signal, under one channel alone.
//
// CI plays channel 2. Both: QUORVEL_LOOP_MATRIX=1 build/tests/random_signal_test

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/operator/random/run/run_fixture.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// A control signal far beyond what the drive can give, as from a sensor of the wrong sensitivity,
// is no lost sensor: it is named as a problem of the signal, whichever channel controls.
class SignalBeyondBelief : public RigRun, public testing::WithParamInterface<int> {};

TEST_P(SignalBeyondBelief, IsNotCalledALowSignal) {
  constexpr double kWrongSensitivity = 100;  // Times the calibrated one.
  const int channel = GetParam();
  CtlChan = channel == 1 ? ControlMode::kChannel1 : ControlMode::kChannel2;
  PgmParm.pretest_level = -20;  // So that the input does not clip.
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("Pretest Equalize", 60s));

  rig::Shaker shaker = bench_.GetShaker();
  shaker.channels[channel - 1].mv_per_g *= kWrongSensitivity;
  bench_.SetShaker(shaker);
  ASSERT_TRUE(WaitForStatus("Accel sig Problem", 5s)) << Status();
  EXPECT_TRUE(WaitForStillTable(5s));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Accel Prblm"), 1) << Log();
  EXPECT_EQ(TimesLogged("Sig Low"), 0) << Log();
}

std::vector<int> Channels() {
  if (!support::WholeLoopMatrix()) return {2};
  return {1, 2};
}

INSTANTIATE_TEST_SUITE_P(, SignalBeyondBelief, testing::ValuesIn(Channels()),
                         [](const auto& test) { return "Channel" + std::to_string(test.param); });

}  // namespace
}  // namespace quorvel
