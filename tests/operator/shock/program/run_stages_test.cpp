#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "operator/common/test_state.h"
#include "tests/operator/shock/program/run_up_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

// What the noise check, the loop check and the equalisation ramp make of one pulse, each step
// called where the run would call it: what the operator is shown and offered next, and what the
// log keeps.

namespace quorvel {
namespace {

using testing::HasSubstr;
using testing::Not;

class RunStages : public ShockScreenTest {
 protected:
  void SetUp() override {
    // The preference program's 30 g half sine, 11 ms long, with the best-response ramps.
    Open([] {
      Pulse.duration = 11;
      Pulse.pre_post = PrePostOpt::kBestShockResponse;
      Pulse.polarity_a = true;
      Pulse.long_frame = false;
      ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
      CtlChan = ControlMode::kChannel1;
    });
    ASSERT_EQ(Pulse.shape, PulseShape::kHalfSine);
    ASSERT_EQ(Pulse.peak, 30);
    peer_.ShowTestScreen();
    PgmParm.alarms_on = false;
    PgmParm.manual_equalisation = true;
    PgmParm.equalisation_level = -3;
    Vsys.abort_on_limit = false;
    RunSide& run = peer_.Run();
    run.HaltReq = false;
    run.MisfireCnt = 0;
    run.NextRef = 0;
    run.PulsePol = 1;
    run.VsysPol = -1;
    Received(0);
    std::ranges::fill(peer_.Views().RcvSp1, 0.0F);
    std::ranges::fill(peer_.Views().RcvSp2, 0.0F);
  }
  void TearDown() override {
    peer_.EngineTimer().SetEnabled(false);
    peer_.AutoTimer().SetEnabled(false);
    ShockScreenTest::TearDown();
  }

  /// Both channels received the reference at `times` its full level, as the accelerometers of a
  /// polarity A pulse on a "Pos" shaker read it.
  void Received(double times) {
    const brantle::SharedArray& reference = peer_.Reference().TgtTS;
    for (brantle::SharedArray* series : {&peer_.Views().RcvTS1, &peer_.Views().RcvTS2}) {
      std::span<float> received(*series);
      for (size_t i = 0; i < received.size(); ++i) {
        received[i] =
            i < reference.size() ? static_cast<float>(times * reference[i] / kGPerCount) : 0.0F;
      }
    }
  }

  int TimesLogged(const std::string& part) {
    const std::string& log = peer_.Log().TstLogLines;
    int times = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++times;
    return times;
  }

  RunUpPeer peer_;
};

TEST_F(RunStages, TheNoiseCheckPassesAtTwentyTimesTheFloorAndOtherwiseResetsOrOnlyReports) {
  struct Case {
    const char* what;
    float reference_level;  // over a floor of 0.0625 g
    bool service_display;
    const char* box;
    bool passes;
  };
  const Case cases[] = {
      {"twenty times the floor", 1.25F, false, nullptr, true},
      {"a little less", 1.2F, false, "Noise level on the Control Channel is too high for this test",
       false},
      {"a little less, with the service display", 1.2F, true,
       "[TgtAvg / AcNoiseFloor < 20]  TgtAvg= 1.2 AcNoiseFloor = .0625 TgtAvg / AcNoiseFloor= 19.2",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunSide& run = peer_.Run();
    run.mode = RunMode::kNoiseCheck;
    run.TgtPkBin = 10;
    // The second pulse came back silent: the floor is the mean of the two pulses' sums.
    run.NoiseSum1 = 0.125F;
    run.TgtAvg = c.reference_level;
    peer_.Link().SvcDisp = c.service_display;
    const int noted = TimesLogged("Backgnd Noise= 0.06g");
    if (c.box) user_.ExpectBox(c.box);

    peer_.NoiseCheck(31);
    EXPECT_FLOAT_EQ(run.AcNoiseFloor, 0.0625F);
    if (!c.passes) {
      EXPECT_EQ(run.mode, RunMode::kIdle);
      EXPECT_EQ(user_.Text("ShokSysStatus"), "Ready");
      EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
      continue;
    }
    // The first loop-check drive is made and offered.
    EXPECT_EQ(run.mode, RunMode::kLoopCheck);
    EXPECT_EQ(user_.Text("ShokSysStatus"), "            -Ready-    n= 0.06g");
    EXPECT_EQ(user_.Text("ShokRunBut"), "Loop &Test 1");
    EXPECT_TRUE(Enabled("ShokRunBut"));
    EXPECT_FLOAT_EQ(run.DrvLevel, 5);
    // The reference and its integral, at 5 counts each.
    const float drive = *std::ranges::max_element(peer_.Views().OutTS);
    EXPECT_GT(drive, 5);
    EXPECT_LE(drive, 10);
    EXPECT_EQ(TimesLogged("Backgnd Noise= 0.06g"), noted + 1);
  }
  peer_.Link().SvcDisp = false;
}

TEST_F(RunStages, AWeakLoopDoublesTheDriveUntilTheEighthPulseGivesUp) {
  RunSide& run = peer_.Run();
  std::span<float> drive(peer_.Views().OutTS);
  for (const bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual equalisation" : "automatic equalisation");
    PgmParm.manual_equalisation = manual;
    run.mode = RunMode::kLoopCheck;
    run.AcNoiseFloor = 0.01F;
    run.NoiseDmax = 0;
    run.RampPulseNo = 1;
    run.DrvLevel = 5;
    run.DrvPk = 30;
    std::ranges::fill(drive, 0.0F);
    drive[300] = 5;
    user_.Find<forms::Button>("ShokRunBut").SetCaption("Loop &Test 1");

    // Nothing came back: the drive is doubled for the next pulse.
    peer_.LoopCheck(2);
    EXPECT_EQ(run.RampPulseNo, 2);
    EXPECT_FLOAT_EQ(run.DrvLevel, 10);
    EXPECT_FLOAT_EQ(run.DrvPk, 10);
    EXPECT_FLOAT_EQ(drive[300], 10);
    EXPECT_EQ(run.mode, RunMode::kLoopCheck);
    if (manual) {
      EXPECT_EQ(user_.Text("ShokRunBut"), "Loop &Test 2");
      EXPECT_EQ(user_.Text("ShokSysStatus"), "Low Accel., Sig. Increased");
      EXPECT_TRUE(Enabled("ShokRunBut"));
    } else {
      EXPECT_TRUE(peer_.AutoTimer().Enabled()) << "the next loop-check pulse follows by itself";
    }

    // The eighth pulse still brings nothing: the check gives up with the drive where it was.
    run.RampPulseNo = 8;
    user_.ExpectBox(
        "There is insufficient Acceleration feedback signal present to perform this test");
    peer_.LoopCheck(2);
    EXPECT_EQ(run.mode, RunMode::kIdle);
    EXPECT_EQ(user_.Text("ShokSysStatus"), "Low Accel Sig Level");
    EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
    EXPECT_TRUE(Enabled("ShokRunBut"));
    EXPECT_FALSE(peer_.AutoTimer().Enabled());
    EXPECT_FLOAT_EQ(drive[300], 10);
  }
}

TEST_F(RunStages, ARampPulseBeyondItsBandAlarmsOnceAndAnAbortEndsTheTest) {
  PgmParm.alarms_on = true;
  PgmTbl.alarm_offset = 10;
  PgmTbl.abort_offset = 10;
  // 3 ms, 132 samples: a third of what lies beyond the band.
  PgmTbl.detect_time = 3;
  PgmTbl.detect_in_percent = false;
  ChanTbl[1].alarm = true;
  RunSide& run = peer_.Run();
  run.mode = RunMode::kEqualizing;
  run.RampStep = 1;
  run.RampPulseNo = 1;
  run.TgtRatio = 0.5F;
  run.DrvPk = 1000;
  run.PrevDmaxC = 1000;  // the travel is not what is judged here
  run.AlarmOn = false;
  // Channel 1 overshoots the reference by a fifth, far beyond its band through the pulse.
  Received(1.2);

  peer_.EqualizeRamp(3);
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Channel 1 Alarm");
  EXPECT_EQ(TimesLogged("Ch 1 Alarm"), 1);
  EXPECT_TRUE(run.AlarmOn);
  EXPECT_EQ(user_.Find("ShokCh1AlLite").BackColor(), forms::kYellow);
  // The ramp goes on, a quarter of the level higher.
  EXPECT_EQ(run.mode, RunMode::kEqualizing);
  EXPECT_EQ(user_.Text("ShokRunBut"), "Equa&lize 10.62g");

  // A held alarm is not raised again.
  peer_.EqualizeRamp(3);
  EXPECT_EQ(TimesLogged("Ch 1 Alarm"), 1);

  // Channel 2 beyond its abort band ends the test.
  ChanTbl[2].abort = true;
  peer_.EqualizeRamp(3);
  EXPECT_EQ(TimesLogged("Ch 2 Abort"), 1);
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Channel Abort");
  EXPECT_EQ(run.mode, RunMode::kIdle);
  EXPECT_FALSE(peer_.EngineTimer().Enabled());
  EXPECT_FALSE(peer_.AutoTimer().Enabled());
  ChanTbl[1].alarm = ChanTbl[2].abort = false;
}

TEST_F(RunStages, TheRampEndsAtItsLevelInTheStateTheTriggersAskFor) {
  struct Case {
    bool manual_eq;
    PulseTrigger trigger;
    bool hold;
    RunMode mode;
    const char* caption;
    const char* status;
    const char* logged;  // nothing for none
    bool auto_timer;
  };
  using enum PulseTrigger;
  const Case cases[] = {
      {true, kManual, false, RunMode::kFullTestFiring, "Pu&lse 30.00g", "Ready- Full Test",
       "Ready for Man Pulse", false},
      {true, kExternal, false, RunMode::kFullTestWaiting, " Ext &Trig 30.00g",
       "Ready- External Run", "Hold for Ext. Trig", false},
      {true, kAutomatic, false, RunMode::kFullTestWaiting, " Au&to Run 30.00g",
       "Ready- Auto Test Run", "Hold for Auto Test", false},
      {false, kExternal, false, RunMode::kFullTestWaiting, " Ext &Trig 30.00g",
       "Ready- External Run", "Hold for Ext. Trig", true},
      {false, kManual, false, RunMode::kFullTestWaiting, "Pu&lse 30.00g", "Ready- Full Test",
       "Ready for Man Pulse", true},
      {false, kAutomatic, true, RunMode::kFullTestWaiting, " Au&to Run 30.00g",
       "Ready- Auto Test Run", nullptr, true},
      // The sequencer starts the full test by itself: the run button stays "S&top".
      {false, kAutomatic, false, RunMode::kFullTestStarting, "S&top", "Auto Test Run", nullptr,
       true},
  };
  RunSide& run = peer_.Run();
  // The fourth ramp step came back as its reference asked, at the equalisation level.
  const float level = static_cast<float>(std::pow(10, -3.0 / 20));
  Received(level);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.manual_eq ? "manual" : "automatic") + " equalisation, " + c.caption);
    PgmParm.manual_equalisation = c.manual_eq;
    PgmParm.pulse_trigger = c.trigger;
    PgmParm.hold_after_equalisation = c.hold;
    run.mode = RunMode::kEqualizing;
    run.RampStep = 4;
    run.RampPulseNo = 4;
    run.TgtRatio = level;
    run.ServoHold = false;
    run.DrvPk = 1000;
    run.PrevDmaxC = 1000;
    peer_.AutoTimer().SetEnabled(false);
    user_.Find<forms::Button>("ShokRunBut").SetCaption(c.manual_eq ? "Equa&lize 21.21g" : "S&top");
    const int logged = c.logged ? TimesLogged(c.logged) : 0;
    const int started = TimesLogged("Start Full Test");

    peer_.EqualizeRamp(3);
    EXPECT_EQ(run.mode, c.mode);
    EXPECT_FLOAT_EQ(run.TgtRatio, 1);
    EXPECT_EQ(user_.Text("ShokDmdAcc"), "30.0");
    EXPECT_EQ(user_.Text("ShokRunBut"), c.caption);
    EXPECT_TRUE(Enabled("ShokRunBut"));
    EXPECT_EQ(user_.Text("ShokSysStatus"), c.status);
    if (c.logged) {
      EXPECT_EQ(TimesLogged(c.logged), logged + 1);
    }
    // With the alarms off the full test's start is logged whatever comes next.
    EXPECT_EQ(TimesLogged("Start Full Test"), started + 1);
    EXPECT_EQ(peer_.AutoTimer().Enabled(), c.auto_timer);
  }
}

}  // namespace
}  // namespace quorvel
