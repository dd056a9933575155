/*
 * Steps the reference of a shock test and holds pulses against the shaker's ratings, then checks
 * what the screen shows. The fixture opens the screen and puts the run straight into the waiting
 * full test; tests that need a reading write it into Measured.control instead of firing a pulse. A
 * button click or a call of VsysLimitCheck() then acts on it, and results are read from captions,
 * lamp colours, the log and the run state behind peer_. Ratings, alarm switches and pulse settings
 * are shared globals, so they must be set before the click or check that depends on them.
 */
#include <cmath>

#include "operator/common/access_rights.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "tests/operator/shock/program/evaluation_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using testing::ElementsAre;

/// The full test of a 30 g pulse, paused with the reference steps open.
class ReferenceSteps : public ShockScreenTest {
 protected:
  // Alarms start off because an armed alarm refuses reference steps; tests about alarms or aborts
  // switch on what they need. The mode, the ratio and the two enabled step buttons are set by
  // hand, since no run has brought the screen there.
  void SetUp() override {
    Open();
    peer_.ShowTestScreen();
    Pulse.peak = 30;
    Vsys.abort_on_limit = false;
    PgmParm.alarms_on = false;
    ShokDomain = ShockDomain::kFourier;
    peer_.Run().mode = RunMode::kFullTestWaiting;
    peer_.Run().TgtRatio = 1;
    user_.Find("ShokUpBut").SetEnabled(true);
    user_.Find("ShokDnBut").SetEnabled(true);
  }

  // Counts occurrences of a fragment, not whole lines, so "Reference offset" takes in steps up and
  // steps down together.
  int Logged(const std::string& status) const {
    int count = 0;
    const std::string& lines = peer_.Log().TstLogLines;
    for (size_t at = lines.find(status); at != std::string::npos; at = lines.find(status, at + 1)) {
      ++count;
    }
    return count;
  }

  /// The button back to the programmed peak, answering the box that stops the run.
  void BacToFull() {
    // Callers write TgtRatio directly, so no step click has revealed the button and it is shown by
    // hand. The box has to be expected before the click that raises it.
    user_.Find("BacToFullBut").SetVisible(true);
    user_.ExpectBox("System Shutdown: Next pulse would be over the System Abort Level");
    user_.Click("BacToFullBut");
  }

  /// A pulse of 30 lbs at 50 g on a 3000 lbf shaker of 1 in stroke, 0.95 in of it used.
  void MeasureBeyondTheShaker() {
    // Force is 30 lbs times 50 g, 1500 of 3000 lbf, and velocity 25 of 50: both 50 %. That leaves
    // displacement, at 95 %, as the one reading that can stop the run.
    Vsys.abort_on_limit = true;
    Vsys.payload_weight = 10;
    Vsys.armature_weight = 20;
    Vsys.max_shock_force = 3000;
    Vsys.max_velocity = 50;
    Vsys.max_displacement = 1;
    peer_.Run().Measured.control = {.extreme = 50, .velocity = 25, .displacement = 0.95};
    peer_.VsysLimitCheck();
  }

  // Mutable so that the const Logged() can reach the log through it.
  mutable EvaluationPeer peer_;
};

// One step is 0.5 dB, a factor of 1.0593, which takes 30 g to 31.78 g. Six make 3 dB, a factor of
// 1.4125, and 42.38 g.
TEST_F(ReferenceSteps, SixStepsUpMake3dBAndAsManyDownComeBackExactly) {
  user_.Find("ShokRunBut").SetCaption("Pu&lse 30.00g");
  user_.Click("ShokUpBut");
  EXPECT_EQ(user_.Text("ShokRunBut"), "Pu&lse 31.78g");
  // With the click above this makes seven. The seventh meets the 3 dB limit and changes nothing,
  // so both the step count and the log stop at 6.
  for (int step = 2; step <= 7; ++step) user_.Click("ShokUpBut");
  EXPECT_NEAR(peer_.Run().TgtRatio, std::pow(10, 3.0 / 20), 1e-5);
  EXPECT_EQ(peer_.Run().RefOfsSteps, 6);
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "42.38");
  EXPECT_EQ(user_.Text("DetRef"), "42.38");
  EXPECT_TRUE(Shown(user_.Find("BacToFullBut")));

  for (int step = 1; step <= 6; ++step) user_.Click("ShokDnBut");
  // Compared without a tolerance: rounding left over from the steps up and down would fail here.
  EXPECT_EQ(peer_.Run().TgtRatio, 1);
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "30.00");
  EXPECT_FALSE(user_.Find("BacToFullBut").Visible());
  EXPECT_FALSE(user_.Find("BakToFullBut").Visible());
  EXPECT_EQ(Logged("Reference offset up"), 6);
  EXPECT_EQ(Logged("Reference offset down"), 6);

  // One step each way, and the button back to the programmed peak.
  user_.Click("ShokDnBut");
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "28.32");
  user_.Click("BacToFullBut");
  EXPECT_EQ(peer_.Run().TgtRatio, 1);
  EXPECT_EQ(peer_.Run().RefOfsSteps, 0);
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "30.00");
}

TEST_F(ReferenceSteps, WhileTheAlarmsJudgeThePulsesTheReferenceStays) {
  PgmParm.alarms_on = true;
  ChanTbl[1].alarm = true;
  peer_.Run().Ch1AlmArmed = true;
  for (const char* button : {"ShokUpBut", "ShokDnBut"}) {
    // The refusal comes as a menu whose single entry is the reason, so it is dismissed rather than
    // answered.
    user_.ExpectPrompt([](forms::Prompt& menu) {
      EXPECT_THAT(menu.Choices(), ElementsAre("Alarms must be off to modify the Reference"));
      menu.Dismiss();
    });
    user_.Click(button);
    EXPECT_EQ(peer_.Run().TgtRatio, 1) << button;
    EXPECT_EQ(Logged("Reference offset"), 0);
  }
}

// In the ramp the ratio follows from the pulse number, not from offset steps: a quarter of
// 0.501187 is 0.1253, and pulse 2 takes two of them, 0.2506, or 7.52 g of 30 g.
TEST_F(ReferenceSteps, DownInTheRampRestartsAtTheRampsLevelWithTheChannelsDisarmed) {
  PgmParm.alarms_on = true;
  ChanTbl[1] = {.sensitivity = 100, .alarm = true};
  ChanTbl[2] = {.sensitivity = 100};
  peer_.Run().Ch1AlmArmed = peer_.Run().Ch2AlmArmed = true;
  peer_.Run().mode = RunMode::kEqualizing;
  peer_.Run().RampPulseNo = 2;
  PgmParm.equalisation_level = -6;
  user_.Find("ShokUpBut").SetEnabled(false);

  user_.Click("ShokDnBut");
  // Two quarters of -6 dB.
  EXPECT_NEAR(peer_.Run().TgtRatio, 2 * 0.501187 / 4, 1e-5);
  EXPECT_EQ(user_.Text("ShokDmdAcc"), "7.52");
  EXPECT_FALSE(peer_.Run().Ch1AlmArmed || peer_.Run().Ch2AlmArmed);
  // Both channels are disarmed, yet the lamps differ: channel 1 still has its alarm chosen,
  // channel 2 has none.
  EXPECT_EQ(user_.Find("ShokCh1AlLite").BackColor(), forms::Rgb(238, 255, 240));
  EXPECT_EQ(user_.Find("ShokCh2AlLite").BackColor(), forms::Rgb(192, 192, 192));
  // The step down opens the way back up, but only if the access rights allow changes to a running
  // test.
  EXPECT_EQ(Enabled("ShokUpBut"), AcsOk[AcsItem::kTestRunningChanges]);
}

TEST_F(ReferenceSteps, AStepUpBeyondTheShakerIsRefused) {
  Vsys.abort_on_limit = true;
  Vsys.max_shock_force = 0;  // not given: only the displacement can refuse
  Vsys.max_displacement = 0.55;
  peer_.Run().Measured.control = {.peak = 30, .extreme = 30, .displacement = 0.5};
  // 0.5 in at 30 g is 0.53 in one step up: above 90 % of the rating.
  user_.ExpectBox("This increase exceeds the system capability, increase ignored");
  user_.Click("ShokUpBut");
  EXPECT_EQ(peer_.Run().TgtRatio, 1);
  EXPECT_EQ(peer_.Run().RefOfsSteps, 0);

  // 90 % of 0.6 in is 0.54 in, just above the 0.53 in that the step needs, so the same click now
  // passes.
  Vsys.max_displacement = 0.6;
  user_.Click("ShokUpBut");
  EXPECT_EQ(peer_.Run().RefOfsSteps, 1);
}

// The bar shows the largest of three shares: force, velocity and displacement. The first pulse
// gives 50, 50 and 80 %; the second loads 30 lbs with 95 g, 2850 of 3000 lbf; in the third,
// velocity leads with 46 of 50.
TEST_F(ReferenceSteps, TheLoadBarShowsEachPulseAgainstTheShaker) {
  Vsys.payload_weight = 10;
  Vsys.armature_weight = 20;
  Vsys.max_shock_force = 3000;
  Vsys.max_velocity = 50;
  Vsys.max_displacement = 1;
  const struct {
    SignalReading control;
    const char* level;
  } pulses[] = {
      {{.extreme = 50, .velocity = 25, .displacement = 0.8}, "80 %"},
      // Downwards loads the shaker as much as upwards.
      {{.extreme = -95, .velocity = 25, .displacement = 0.5}, "95 %"},
      {{.extreme = 10, .velocity = 46, .displacement = 0.1}, "92 %"},
  };
  for (const auto& pulse : pulses) {
    peer_.Run().Measured.control = pulse.control;
    peer_.VsysLimitCheck();
    EXPECT_EQ(user_.Text("ShokVsysLevel"), pulse.level);
    EXPECT_EQ(peer_.Run().mode, RunMode::kFullTestWaiting) << "no abort is asked for";
  }
  // A shaker with no shock force rating is not checked.
  Vsys.max_shock_force = 0;
  peer_.VsysLimitCheck();
  EXPECT_EQ(user_.Text("ShokVsysLevel"), "0 %");
}

TEST_F(ReferenceSteps, APulseBeyondTheShakerStopsTheRunAndSaysWhich) {
  MeasureBeyondTheShaker();
  EXPECT_EQ(peer_.Run().mode, RunMode::kIdle);
  EXPECT_TRUE(peer_.Run().HaltReq);
  EXPECT_EQ(user_.Text("ShokSysStatus"), "System Abort");
  EXPECT_EQ(Logged("Vibe System limit Abort"), 1);
  EXPECT_EQ(user_.Find("AbortLite").BackColor(), forms::kRed);
  // Displacement alone went over, so its readout changes colour while the other two stay white.
  EXPECT_NE(user_.Find("PeakDisp").BackColor(), forms::kWhite);
  EXPECT_EQ(user_.Find("PeakVel").BackColor(), forms::kWhite);
  EXPECT_EQ(user_.Find("PeakAccel").BackColor(), forms::kWhite);
}

TEST_F(ReferenceSteps, AfterAShakerAbortTheCalibrationPulseStillLeaves) {
  MeasureBeyondTheShaker();
  ASSERT_EQ(user_.Text("ShokSysStatus"), "System Abort");

  // The abort leaves the unit up; a Ctrl+click outside demonstration arms the calibration.
  ScrnRunState = RunState::kRunning;
  peer_.Run().CalArmed = true;
  // The first click takes up the armed calibration and renames the button; the second sends the
  // pulse, although the abort had set HaltReq.
  user_.Click("ShokRunBut");
  ASSERT_EQ(user_.Text("ShokRunBut"), "Calibration Pu&lse");
  user_.Click("ShokRunBut");
  EXPECT_TRUE(peer_.EngineTimer().Enabled()) << "no calibration pulse left";
  EXPECT_EQ(peer_.Run().step.stage, RunStage::kCalPulse);
  ScrnRunState = RunState::kIdle;
}

TEST_F(ReferenceSteps, ANextPulseBeyondTheShakerIsNotFired) {
  Vsys.abort_on_limit = true;
  Vsys.payload_weight = 10;
  Vsys.armature_weight = 20;
  Vsys.max_velocity = 50;
  const struct {
    const char* what;
    double force_rating;
    double displacement_rating;
    SignalReading control;
  } cases[] = {
      // Half the programmed peak, downwards: 30 lbs at 30 g is all of 900 lbf.
      {"force", 900, 0, {.peak = 15, .extreme = -15, .displacement = 0.1}},
      // 0.5 in at 15 g is 1 in at 30 g.
      {"displacement", 0, 1.05, {.peak = 15, .extreme = 15, .displacement = 0.5}},
  };
  // Going from ratio 0.5 back to 1 doubles the pulse, so the last reading is doubled before it is
  // judged. That gives 900 of 900 lbf in the first case and 1 of 1.05 in, 95 %, in the second. A
  // rating of 0 leaves its quantity out.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vsys.max_shock_force = c.force_rating;
    Vsys.max_displacement = c.displacement_rating;
    peer_.Run().mode = RunMode::kFullTestWaiting;
    peer_.Run().HaltReq = false;
    peer_.Run().TgtRatio = 0.5;
    peer_.Run().Measured.control = c.control;
    BacToFull();
    EXPECT_EQ(peer_.Run().mode, RunMode::kIdle);
    EXPECT_FALSE(peer_.EngineTimer().Enabled()) << "the pending pulse must not be fired";
    EXPECT_EQ(peer_.Run().step.stage, RunStage::kNone);
    // An abort on a measured pulse leaves HaltReq set; this one comes before firing and must not.
    EXPECT_FALSE(peer_.Run().HaltReq) << "the next thing the run button does would be held back";
    EXPECT_EQ(user_.Text("ShokSysStatus"), "Target Accel Abort: 30.00g");
    EXPECT_EQ(user_.Find("AbortLite").BackColor(), forms::kRed);
  }
  EXPECT_EQ(Logged("Vibe Sys Target Abort"), 2);

  // Within the ratings nothing happens.
  Vsys.max_displacement = 2;
  peer_.Run().mode = RunMode::kFullTestWaiting;
  peer_.Run().HaltReq = false;
  peer_.Run().TgtRatio = 0.5;
  user_.Find("BacToFullBut").SetVisible(true);
  user_.Click("BacToFullBut");
  EXPECT_EQ(peer_.Run().mode, RunMode::kFullTestWaiting);
  EXPECT_FALSE(peer_.Run().HaltReq);
}

}  // namespace
}  // namespace quorvel
