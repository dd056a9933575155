#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "library/operator_side.h"
#include "operator/common/test_state.h"
#include "tests/operator/shock/program/run_up_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"
#include "tests/support/eventually.h"

// The steps before the full test, each called where the run would call it.

namespace quorvel {
namespace {

using testing::HasSubstr;

class RunUp : public ShockScreenTest {
 protected:
  void SetUp() override {
    Open();
    peer_.ShowTestScreen();
    PgmParm.alarms_on = false;
    Vsys.abort_on_limit = false;
    ASSERT_TRUE(AwaitEngineServed(peer_.Link().StatsView, peer_.Views().OutSp));
  }

  /// A drive of `peak` counts in the first samples of the frame.
  void DriveOf(float peak) {
    std::span<float> drive(peer_.Views().OutTS);
    std::fill(drive.begin(), drive.end(), 0.0F);
    for (int i = 0; i < 400; ++i) {
      drive[static_cast<size_t>(10 + i)] =
          peak * static_cast<float>(std::sin(std::numbers::pi * i / 400));
    }
  }

  RunUpPeer peer_;
};

TEST_F(RunUp, NoMarkerShutsTheRunDownBeforeTheBoxThatSaysSo) {
  struct Case {
    const char* stage;
    RunMode mode;
    int misfires;
    void (RunUpPeer::*step)(int);
    int number;
  };
  const Case cases[] = {
      {"first noise pulse", RunMode::kNoiseCheck, 3, &RunUpPeer::NoiseCheck, 2},
      {"second noise pulse", RunMode::kNoiseCheck, 2, &RunUpPeer::NoiseCheck, 31},
      {"loop check", RunMode::kLoopCheck, 2, &RunUpPeer::LoopCheck, 2},
      {"equalisation", RunMode::kEqualizing, 2, &RunUpPeer::EqualizeRamp, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    peer_.Run().mode = c.mode;
    peer_.Run().MisfireCnt = c.misfires;
    bool silent_first = false;
    user_.ExpectPrompt([&](forms::Prompt& box) {
      EXPECT_THAT(box.Text(), HasSubstr("No Syncronization pulse detected.  Test terminated"));
      silent_first = peer_.Run().mode == RunMode::kIdle && !peer_.EngineTimer().Enabled();
      box.Choose("OK");
    });
    (peer_.*c.step)(c.number);
    EXPECT_TRUE(silent_first);
    EXPECT_EQ(user_.Text("ShokSysStatus"), "Wait for Shut Down");
    EXPECT_FALSE(Enabled("ShokRunBut"));
  }
}

TEST_F(RunUp, AFullPulseWithoutItsMarkerTwiceShutsTheRunDownAndTheLogSaysWhy) {
  peer_.Run().mode = RunMode::kFullTestFiring;
  peer_.Run().MisfireCnt = 2;
  peer_.FireFull(3);
  EXPECT_EQ(peer_.Run().mode, RunMode::kIdle);
  EXPECT_FALSE(peer_.EngineTimer().Enabled());
  EXPECT_FALSE(Enabled("ShokRunBut"));
  const std::string log = peer_.Log().TstLogText;
  const size_t reason = log.find("No Sync Pulse, Shut down");
  ASSERT_NE(reason, std::string::npos) << log;
  EXPECT_NE(log.find("System Shutdown", reason), std::string::npos) << log;
}

TEST_F(RunUp, TheGrowthThatTheRampCommandsPassesAndALooseLoopShutsDownWithNothingPending) {
  struct Case {
    const char* what;
    double previous_aim;  // of the drive before, over the programmed peak
    float growth;         // of the drive's peak since then
    bool non_finite;
    const char* logged;  // nothing when the drive goes on
  };
  const double minus8 = std::pow(10, -8.0 / 20);
  const Case cases[] = {
      {"straight from -8 dB to the full level", minus8, 2.5F, false, nullptr},
      {"twice the demand at the full level", 1, 2, false,
       "shock pulse demand exceeds maximum peak accel"},
      {"a sample that is no number", 1, 1, true, "Max Drive Shutdown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunSide& run = peer_.Run();
    run.mode = RunMode::kFullTestFiring;
    run.step = {RunStage::kGenSeries, 3};
    run.TgtRatio = 1;
    run.HaltReq = false;
    run.DrvPk = 0;
    run.PrevDrvPct = 0;
    run.PrevDrvPk = 1000 / c.growth;
    run.PrevDrvAim = c.previous_aim;
    DriveOf(1000);
    if (c.non_finite) peer_.Views().OutTS[200] = std::numeric_limits<float>::quiet_NaN();
    if (c.logged && !c.non_finite) {
      user_.ExpectBox("Next shock pulse demand exceeds maximum peak acceleration rate");
    }

    peer_.GenSeries(3);
    if (!c.logged) {
      EXPECT_EQ(run.step, (RunStep{RunStage::kFireFull, 2}));
      EXPECT_TRUE(peer_.EngineTimer().Enabled());
      EXPECT_FLOAT_EQ(run.PrevDrvPk, 1000);
      peer_.EngineTimer().SetEnabled(false);
      continue;
    }
    // The run ends: no step is left to fire the drive, and no timer to bring one.
    EXPECT_EQ(run.mode, RunMode::kIdle);
    EXPECT_FALSE(peer_.EngineTimer().Enabled());
    EXPECT_NE(run.step, (RunStep{RunStage::kFireFull, 2}));
    EXPECT_TRUE(run.MaxDrvStop);
    EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr(c.logged));
    EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
    EXPECT_FALSE(Enabled("ShokRunBut"));
    // The meter keeps the level that tripped, 66 % of full scale.
    if (!c.non_finite) {
      EXPECT_GT(user_.Pixels("ShokContOut").Count(forms::kGreen), 0);
    }
  }
}

TEST_F(RunUp, AHaltDuringTheCorrectionWaitsForTheCheckedDriveAndContinueSendsIt) {
  RunSide& run = peer_.Run();
  run.mode = RunMode::kEqualizing;
  run.TgtRatio = 0.5F;
  run.PulseBusy = true;
  run.PrevDrvPk = 0;
  DriveOf(40000);  // over the limit before shaping: the check must see it
  run.HaltReq = true;
  peer_.GenSeries(3);
  // The check ran, although a halt was waiting.
  EXPECT_EQ(run.mode, RunMode::kIdle);
  EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr("Max Drive Shutdown"));

  // A drive that passes is handed on, and the ramp pauses with it ready for Continue.
  run.mode = RunMode::kEqualizing;
  run.HaltReq = true;
  run.PulseBusy = true;
  run.DrvPk = 0;
  run.PrevDrvPct = 0;
  DriveOf(1000);
  peer_.GenSeries(3);
  EXPECT_EQ(run.step, (RunStep{RunStage::kEqualizeRamp, 2}));
  peer_.EngineTimer().SetEnabled(false);
  peer_.EqualizeRamp(2);
  EXPECT_EQ(run.step, (RunStep{RunStage::kEqualizeRamp, 1}));
  EXPECT_TRUE(run.PulseBusy);
  EXPECT_EQ(user_.Text("ShokRunBut"), "Con&tinue");
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Pause during Equalize");
}

TEST_F(RunUp, AHeldDriveIsPlayedAgainAsItIs) {
  RunSide& run = peer_.Run();
  run.mode = RunMode::kEqualizing;
  run.ServoHold = true;
  DriveOf(1234);
  peer_.GenSeries(1);
  EXPECT_EQ(run.step, (RunStep{RunStage::kEqualizeRamp, 2}));
  EXPECT_FLOAT_EQ(peer_.Views().OutTS[210], 1234);
  peer_.EngineTimer().SetEnabled(false);
}

TEST_F(RunUp, AnAutomaticRampIsCheckedAgainstTheShakerBeforeItsFirstPulse) {
  // 30 lbs moving, rated 100 lbf: the first pulse, a quarter of 30 g at -3 dB, would need 159 lbf.
  Pulse.peak = 30;
  PgmParm.equalisation_level = -3;
  PgmParm.manual_equalisation = false;
  Vsys.payload_weight = 10;
  Vsys.armature_weight = 20;
  Vsys.max_shock_force = 100;
  Vsys.max_displacement = 0;
  RunSide& run = peer_.Run();
  run.Measured.control = {.peak = 2, .extreme = 2, .displacement = 0.01};

  for (const bool abort_on_limit : {false, true}) {
    SCOPED_TRACE(abort_on_limit);
    Vsys.abort_on_limit = abort_on_limit;
    run.mode = RunMode::kLoopCheck;
    peer_.AutoTimer().SetEnabled(false);
    if (abort_on_limit) user_.ExpectBox("Next pulse would be over the System Abort Level");
    EXPECT_EQ(peer_.ArmRamp(), !abort_on_limit);
    EXPECT_EQ(peer_.AutoTimer().Enabled(), !abort_on_limit);
    if (!abort_on_limit) {
      EXPECT_EQ(user_.Text("ShokDmdAcc"), "5.31");
    }
    EXPECT_EQ(run.mode, abort_on_limit ? RunMode::kIdle : RunMode::kEqualizing);
    EXPECT_FALSE(run.HaltReq);
  }
  peer_.AutoTimer().SetEnabled(false);
}

TEST_F(RunUp, AStopInsideAPulsesLastWaitSendsNothingAndContinueSendsTheCheckedDriveOnce) {
  // The engine owes an answer as the pulse is about to go; the operator stops meanwhile, and the
  // automatic timer shows the pause before the wait ends.
  struct Case {
    const char* stage;
    RunMode mode;
    RunStep made;  // the step that sends the drive made for it
    void (RunUpPeer::*step)(int);
    RunStep paused;
  };
  const Case cases[] = {
      {"full test",
       RunMode::kFullTestFiring,
       {RunStage::kFireFull, 2},
       &RunUpPeer::FireFull,
       {RunStage::kFireFull, 1}},
      {"equalisation",
       RunMode::kEqualizing,
       {RunStage::kEqualizeRamp, 2},
       &RunUpPeer::EqualizeRamp,
       {RunStage::kEqualizeRamp, 1}},
  };
  PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
  // The test answers in the engine's place. The screen's status words are its own from here, so
  // that no answer the engine still owes from its start can end the pulse's wait.
  brantle::callEngine(brantle::ViewCode::DetachStats, peer_.Link().StatsView);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    RunSide& run = peer_.Run();
    run.mode = c.mode;
    run.step = c.made;
    run.HaltReq = false;
    run.PulseBusy = true;
    run.MisfireCnt = 0;
    run.TgtRatio = 1;
    run.FtPulses = 2;
    DriveOf(1000);
    peer_.Link().StatsView[brantle::EngAck] = brantle::AckPending;
    peer_.AutoTimer().SetEnabled(true);
    peer_.ShowStopButton();
    run.AutoClick = false;
    // The engine's answer is held back until the pause is on the screen, then given.
    forms::Timer stop(std::chrono::milliseconds(50));
    stop.OnTimer = [&] {
      if (user_.Text("ShokRunBut") == "S&top") user_.Click("ShokRunBut");
      const bool paused = user_.Text("ShokRunBut") == "Con&tinue" && !run.HaltReq;
      peer_.Link().StatsView[brantle::EngAck] = paused ? brantle::AckDone : brantle::AckPending;
      if (paused) stop.SetEnabled(false);
    };
    stop.SetEnabled(true);

    (peer_.*c.step)(c.made.number);
    EXPECT_EQ(run.step, c.paused);
    EXPECT_FALSE(peer_.EngineTimer().Enabled()) << "a pulse went out after the stop";
    EXPECT_EQ(run.FtPulses, 2);
    EXPECT_EQ(user_.Text("ShokRunBut"), "Con&tinue");
    EXPECT_TRUE(run.PulseBusy) << "Continue would correct the drive again from the same response";

    // Continue sends the drive that was made and checked, as it is.
    peer_.AutoTimer().SetEnabled(false);
    peer_.Link().StatsView[brantle::EngAck] = brantle::AckDone;
    (peer_.*c.step)(1);
    EXPECT_EQ(run.step, (RunStep{c.made.stage, 3}));
    EXPECT_TRUE(peer_.EngineTimer().Enabled());
    EXPECT_FLOAT_EQ(peer_.Views().OutTS[210], 1000);
    EXPECT_FALSE(run.PulseBusy);
    peer_.EngineTimer().SetEnabled(false);
  }
}

TEST_F(RunUp, TheAutomaticTestStartsNoPulseWhileAStepIsPending) {
  PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
  PgmParm.repetition_seconds = 1;
  PgmParm.end_by_count = true;
  PgmParm.total_pulses = 5;
  RunSide& run = peer_.Run();
  run.mode = RunMode::kFullTestFiring;
  run.HaltReq = false;
  run.FtPulses = 1;
  run.LastFireTime = host::Now() - std::chrono::seconds(10);
  peer_.Link().StatsView[brantle::EngAck] = brantle::AckDone;
  // A correction in flight, and one made but not yet sent: neither is a finished pulse.
  for (const bool timer_pending : {true, false}) {
    SCOPED_TRACE(timer_pending ? "a step on the engine timer" : "a drive waiting to be sent");
    run.step = timer_pending ? RunStep{RunStage::kGenSeries, 2} : RunStep{RunStage::kFireFull, 2};
    run.PulseBusy = !timer_pending;
    peer_.EngineTimer().SetEnabled(timer_pending);
    DriveOf(777);
    peer_.AutoTimerTick();
    EXPECT_EQ(run.step, timer_pending ? (RunStep{RunStage::kGenSeries, 2})
                                      : (RunStep{RunStage::kFireFull, 2}));
    EXPECT_EQ(run.FtPulses, 1);
    EXPECT_FLOAT_EQ(peer_.Views().OutTS[210], 777);
    EXPECT_TRUE(peer_.AutoTimer().Enabled()) << "the test must tick on to its next pulse";
  }
  // Once nothing is pending the next pulse is prepared.
  peer_.EngineTimer().SetEnabled(false);
  run.PulseBusy = false;
  run.step = {RunStage::kFireDone, 0};
  run.ServoHold = true;  // the drive is kept, so the preparation needs no engine
  peer_.AutoTimerTick();
  EXPECT_EQ(run.step, (RunStep{RunStage::kFireFull, 2}));
  EXPECT_TRUE(run.PulseBusy);
  peer_.EngineTimer().SetEnabled(false);
  peer_.AutoTimer().SetEnabled(false);
  run.PulseBusy = false;
}

}  // namespace
}  // namespace quorvel
