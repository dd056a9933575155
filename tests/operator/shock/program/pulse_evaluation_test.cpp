#include "operator/common/test_state.h"
#include "tests/operator/shock/program/evaluation_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kRepeat[] = "Click Here to Repeat the last pulse";

/// A 30 g pulse measured on channel 1, both inputs on, no abort on the shaker's limits, and a
/// shaker whose 30 lbs take 300 lbf at 10 g.
class PulseEvaluation : public ShockScreenTest {
 protected:
  void SetUp() override {
    Open();
    peer_.ShowTestScreen();
    ChanTbl[1] = ChanTbl[2] = {.sensitivity = 100};
    CtlChan = ControlMode::kChannel1;
    PgmParm.alarms_on = false;
    Pulse.peak = 30;
    Vsys.payload_weight = 10;
    Vsys.armature_weight = 20;
    Vsys.max_shock_force = 300;
    Vsys.max_velocity = Vsys.max_displacement = 0;
    Vsys.abort_on_limit = false;
    peer_.Run().TgtRatio = 1;
  }

  /// The equalisation ramp at its `step`, after a pulse that the meters show at `shown` g.
  void InRamp(int step, const char* shown) {
    peer_.Run().mode = RunMode::kEqualizing;
    peer_.Run().RampPulseNo = step;
    for (const char* meter : {"ShokAccelMeter", "DetCntAcc"}) user_.Find(meter).SetCaption(shown);
    user_.Find("ShokDmdAcc").SetCaption("30.00");
  }

  EvaluationPeer peer_;
};

TEST_F(PulseEvaluation, EachInputShowsItsPulseAndOneSwitchedOffKeepsItsLast) {
  peer_.Receive(10, 5);
  peer_.CalcRcvPulse();
  EXPECT_EQ(user_.Text("DetCh1Acc"), "10.00");
  EXPECT_EQ(user_.Text("DetCh2Acc"), "5.00");
  EXPECT_EQ(user_.Text("DetCntAcc"), "10.00");
  EXPECT_EQ(user_.Text("ShokAccelMeter"), "10.00");
  // 30 lbs at 10 g of a 300 lbf shaker; the ratings that were not given are not judged.
  EXPECT_EQ(user_.Text("ShokVsysLevel"), "100 %");

  ChanTbl[2].sensitivity = 0;
  CtlChan = ControlMode::kChannel2;
  peer_.Receive(20, 40);
  peer_.CalcRcvPulse();
  EXPECT_EQ(user_.Text("DetCh1Acc"), "20.00");
  EXPECT_EQ(user_.Text("DetCh2Acc"), "5.00");
  EXPECT_FLOAT_EQ(peer_.Run().Amax2, peer_.Run().AmaxC);
  EXPECT_EQ(user_.Text("DetCntAcc"), "5.00");
  EXPECT_EQ(user_.Text("ShokVsysLevel"), "50 %");
}

TEST_F(PulseEvaluation, AFaultIsJudgedByTheLastPulsesMetersAndARepeatHoldsTheDrive) {
  InRamp(2, "30.00");
  peer_.Run().PrevDmaxC = 1;  // so that only the acceleration can fail
  peer_.Log().TstSumShown = false;
  peer_.Receive(5, 5);
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("An accelerometer or control system problem has been detected, "
                            "Fault R5: Accel Sig Low, Abort this test? or",
                            kRepeat));
    menu.Choose(kRepeat);
  });
  peer_.CalcRcvPulse();
  EXPECT_TRUE(peer_.Run().ServoHold);
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Fault R5: Accel Sig Low");
  EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr(", R5 Accel Sig Low"));
  EXPECT_TRUE(Enabled("LogSaveBut"));
  // The meters now show this pulse, and the shaker's limits have been checked for it.
  EXPECT_EQ(user_.Text("ShokAccelMeter"), "5.00");
  EXPECT_FLOAT_EQ(peer_.Run().PrevDmaxC, peer_.Run().DmaxC);
  EXPECT_EQ(user_.Text("ShokVsysLevel"), "50 %");

  // The next good pulse releases the hold.
  InRamp(3, "5.00");
  peer_.CalcRcvPulse();
  EXPECT_FALSE(peer_.Run().ServoHold);
}

TEST_F(PulseEvaluation, AFaultWhileAHaltIsPendingIsNotAskedAbout) {
  InRamp(2, "30.00");
  peer_.Receive(5, 5);
  peer_.Run().HaltReq = true;
  peer_.Run().ServoHold = true;
  peer_.CalcRcvPulse();  // an unexpected menu would fail the test
  EXPECT_FALSE(peer_.Run().ServoHold);
  EXPECT_EQ(user_.Text("ShokVsysLevel"), "50 %");

  // The operator's own hold stays.
  peer_.Run().HoldLatch = peer_.Run().ServoHold = true;
  peer_.CalcRcvPulse();
  EXPECT_TRUE(peer_.Run().ServoHold);
}

TEST_F(PulseEvaluation, TooLittleLoopGainEndsTheRampAndLeavesNoStaleReference) {
  const struct {
    const char* what;
    double received;
    float drive_peak;
    const char* shown;
  } cases[] = {
      // 20000 counts gave 10 g, so 30 g would take 60000.
      {"drive out of range", 10, 20000, "7.77"},
      // With the meters zeroed, a pulse that measured nothing is no collapsed pulse.
      {"nothing received", 0, 100, ".00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InRamp(2, c.shown);
    peer_.Run().DrvPk = c.drive_peak;
    peer_.Run().PrevDmaxC = 0.123F;
    peer_.Receive(c.received, c.received);
    user_.ExpectBox("There is insufficient Loop Gain to perform this test");
    peer_.CalcRcvPulse();
    EXPECT_EQ(peer_.Run().mode, RunMode::kIdle);
    EXPECT_EQ(user_.Text("ShokSysStatus"), "Low Loop Gain");
    EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
    EXPECT_TRUE(Enabled("ShokRunBut"));
    // The next noise check must not judge its pulse against this run's reference.
    EXPECT_EQ(user_.Text("ShokDmdAcc"), ".00");
    EXPECT_EQ(user_.Text("DetRef"), ".00");
    EXPECT_FLOAT_EQ(peer_.Run().PrevDmaxC, 0.123F);
    EXPECT_EQ(user_.Text("ShokAccelMeter"), c.shown);
  }

  // The first step's pulse is too small to tell.
  InRamp(1, "7.77");
  peer_.Run().DrvPk = 20000;
  peer_.Receive(10, 10);
  peer_.CalcRcvPulse();
  EXPECT_EQ(peer_.Run().mode, RunMode::kEqualizing);
}

}  // namespace
}  // namespace quorvel
