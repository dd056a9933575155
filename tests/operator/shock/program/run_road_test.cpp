#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "library/operator_side.h"
#include "operator/common/test_state.h"
#include "platform/forms/events.h"
#include "tests/operator/shock/program/run_up_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

// A whole test in demonstration, through the real controls and the engine in its demonstration
// mode, which makes each received pulse of the drive at five counts per drive count.

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

class ShockRoad : public ShockScreenTest {
 protected:
  ShockRoad() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockRoad() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }

  /// A 30 g, 11 ms half sine, equalised from `level_db` and fired as the schedule says.
  void OpenTest(double level_db, bool manual, bool polarity_a = true) {
    Open([&] {
      Pulse.shape = PulseShape::kHalfSine;
      Pulse.peak = 30;
      Pulse.duration = 11;
      Pulse.pre_post = PrePostOpt::kBestShockResponse;
      Pulse.polarity_a = polarity_a;
      PgmParm.equalisation_level = level_db;
      PgmParm.manual_equalisation = manual;
      PgmParm.pulse_trigger = manual ? PulseTrigger::kManual : PulseTrigger::kAutomatic;
      PgmParm.hold_after_equalisation = false;
      PgmParm.end_by_count = true;
      PgmParm.total_pulses = 5;
      PgmParm.repetition_seconds = 1;
      PgmParm.alarms_on = false;
      Vsys.abort_on_limit = false;
    });
    ASSERT_TRUE(forms::WaitUntil(
        [] {
          return brantle::EngineWindowExists() &&
                 brantle::Stats(brantle::EngAck) == brantle::AckDone;
        },
        20s));
    user_.Click("ShokTestBut");
  }

  /// Until the log holds `text`.
  bool Logged(const std::string& text, std::chrono::seconds patience = 60s) {
    return forms::WaitUntil([&] { return peer_.Log().TstLogLines.find(text) != std::string::npos; },
                            patience);
  }

  /// g: the sample of channel 1's last pulse that lies furthest from 0, with its sign.
  double ReceivedPeak() {
    const std::span<const float> received =
        std::span<const float>(peer_.Views().RcvTS1).first(kShortFrameLen);
    const auto [low, high] = std::ranges::minmax_element(received);
    return (std::abs(*low) > std::abs(*high) ? *low : *high) * kGPerCount;
  }

  RunUpPeer peer_;
};

TEST_F(ShockRoad, AnAutomaticTestFromMinus8DbFiresExactlyFivePulsesAtThePeak) {
  OpenTest(-8, false);
  // A reference left from an earlier run must not be judged against the noise.
  user_.Find("ShokDmdAcc").SetCaption("25.00");
  user_.Click("ShokRunBut");
  EXPECT_EQ(user_.Text("DetRef"), ".00");

  ASSERT_TRUE(Logged("Test Complete", 90s)) << peer_.Log().TstLogLines;
  EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr("Backgnd Noise= "));
  EXPECT_THAT(peer_.Log().TstLogLines, testing::Not(HasSubstr("Shutdown")));
  EXPECT_EQ(peer_.Run().FtPulses, 5);
  EXPECT_EQ(user_.Text("ShokPulseDisp"), "05");
  EXPECT_NEAR(ReceivedPeak(), 30, 0.03 * 30);
  // Nothing more is fired once the test is complete.
  forms::Wait(3s);
  EXPECT_EQ(peer_.Run().FtPulses, 5);
  EXPECT_EQ(user_.Text("ShokRunBut"), " Au&to Run");
}

TEST_F(ShockRoad, AManualRampOfPolarityBAsksForEachPulseAndEndsReadyForAManualPulse) {
  OpenTest(-3, true, false);
  user_.Click("ShokRunBut");
  // The loop check, pulse by pulse, until the loop answers and the ramp is armed.
  int loop_pulses = 0;
  int ramp_pulses = 0;
  const auto next = [&] {
    return forms::WaitUntil(
        [&] {
          const std::string caption = user_.Text("ShokRunBut");
          return Enabled("ShokRunBut") &&
                 (caption.starts_with("Loop") || caption.starts_with("Equa") ||
                  caption.starts_with("Pu&l"));
        },
        30s);
  };
  ASSERT_TRUE(next()) << user_.Text("ShokSysStatus");
  while (user_.Text("ShokRunBut").starts_with("Loop")) {
    ++loop_pulses;
    user_.Click("ShokRunBut");
    ASSERT_TRUE(next()) << user_.Text("ShokSysStatus");
  }
  EXPECT_EQ(user_.Text("ShokRunBut"), "Equa&lize 1");
  // A quarter of the equalisation level first.
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "5.31");
  while (user_.Text("ShokRunBut").starts_with("Equa")) {
    ++ramp_pulses;
    ASSERT_LT(ramp_pulses, 20);
    user_.Click("ShokRunBut");
    ASSERT_TRUE(next()) << user_.Text("ShokSysStatus");
  }
  EXPECT_GE(loop_pulses, 1);
  EXPECT_EQ(ramp_pulses, 7);
  EXPECT_EQ(user_.Text("ShokRunBut"), "Pu&lse 30.00g");
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Ready- Full Test");
  // The table moves the other way.
  EXPECT_NEAR(ReceivedPeak(), -30 * std::pow(10, -3.0 / 20), 0.03 * 30);
  EXPECT_EQ(peer_.Run().FtPulses, 0);
}

}  // namespace
}  // namespace quorvel
