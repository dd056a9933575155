#include <algorithm>
#include <sstream>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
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

  // What the graph writes next is small and black, whatever was written on it before.
  auto& graph = user_.Find<forms::Picture>("ShokGph");
  ASSERT_EQ(GphPic, &graph);
  graph.SetTextSize(12);
  graph.SetTextColor(forms::kRed);
  peer_.CalcRcvPulse();
  EXPECT_DOUBLE_EQ(graph.TextFont().size, 7.9);
  EXPECT_EQ(graph.TextColor(), forms::kBlack);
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

TEST_F(PulseEvaluation, EachDisplacementFaultJudgesTheTravelItComparesWith) {
  // A pulse that leaves the table moving: over its reference it travels far less than the table
  // goes in the frame, and the limit is set halfway between the two. The ramp compares the travel
  // that the meter shows with the pulse before's; the full test compares the travel over the
  // reference with the programmed one, and leaves the rest of the stroke to the shaker's check.
  // A demonstration has no table to follow, so these pulses come through an interface unit's run.
  ModelCode = "";
  const struct {
    const char* code;
    RunMode mode;
    int32_t full_test_pulses;
    int ramp_pulse;
    double factor;  ///< of the programmed displacement, or of the pulse before's
    bool faults;
  } cases[] = {
      {"F3", RunMode::kFullTestFiring, 6, 0, 1.2, false},
      {"F7", RunMode::kFullTestFiring, 1, 0, 2, false},
      {"R3", RunMode::kEqualizing, 0, 4, 5, true},
      {"R4", RunMode::kEqualizing, 0, 2, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    RunSide& run = peer_.Run();
    InRamp(c.ramp_pulse, "30.00");
    run.mode = c.mode;
    run.FtPulses = c.full_test_pulses;
    run.DrvPk = 1000;
    peer_.Receive(30, 30);
    peer_.ShowRcvPulse();
    const SignalReading& read = run.Measured.control;
    ASSERT_GT(read.displacement, 2 * read.within_reference);
    const double limit = (read.displacement + read.within_reference) / 2 / c.factor;
    const bool programmed = c.mode == RunMode::kFullTestFiring;
    peer_.ProgramPanels().motion.displacement = static_cast<float>(programmed ? limit : 1000);
    run.PrevDmaxC = static_cast<float>(programmed ? 1000 : limit);

    const std::string fault = std::string("Fault ") + c.code + ": Disp Too High";
    if (c.faults) {
      user_.ExpectPrompt([&fault](forms::Prompt& menu) {
        EXPECT_THAT(menu.Choices().front(), HasSubstr(fault));
        menu.Choose(kRepeat);
      });
    }
    peer_.CalcRcvPulse();
    EXPECT_EQ(user_.Text("ShokSysStatus") == fault, c.faults);
    EXPECT_NEAR(std::stod(user_.Text("ShokDispMeter")), run.DmaxC, 0.01);
  }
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
    peer_.Run().PrevDmaxC = 1000;  // the travel is not what is judged here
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
    EXPECT_FLOAT_EQ(peer_.Run().PrevDmaxC, 1000);
    EXPECT_EQ(user_.Text("ShokAccelMeter"), c.shown);
  }

  // The first step's pulse is too small to tell.
  InRamp(1, "7.77");
  peer_.Run().DrvPk = 20000;
  peer_.Receive(10, 10);
  peer_.CalcRcvPulse();
  EXPECT_EQ(peer_.Run().mode, RunMode::kEqualizing);
}

TEST_F(PulseEvaluation, AbortingAtAFaultShutsTheRunDownAndSaysWhy) {
  peer_.Run().mode = RunMode::kFullTestFiring;
  peer_.Run().FtPulses = 6;
  user_.Find("ShokDmdAcc").SetCaption("30.00");
  peer_.Log().TstSaved = true;
  peer_.Receive(50, 50);
  // Choosing nothing is no choice to go on.
  user_.ExpectMenu();
  user_.ExpectBox(
      "An accelerometer or control system problem has been detected, Fault F1: Accel Sig Too "
      "High, System abort");
  peer_.CalcRcvPulse();
  EXPECT_TRUE(peer_.Run().HaltReq);
  EXPECT_FALSE(peer_.Run().ServoHold);
  EXPECT_FALSE(Enabled("ShokRunBut"));
  EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
  EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr(", F1 Accel Sig High"));
  EXPECT_THAT(peer_.Log().TstLogLines, HasSubstr(", System Shutdown"));
}

// A full-test pulse is in the summary before anything acts on it, for a fault or an abort on it
// saves the record; one whose signal collapsed is counted but not averaged, while one that was too
// strong was felt by the table and is averaged like any other.
TEST_F(PulseEvaluation, AFullTestPulseIsSummarisedBeforeItIsActedOnAndACollapsedOneIsNotAveraged) {
  RunSide& run = peer_.Run();
  run.mode = RunMode::kFullTestFiring;
  run.FtPulses = 1;
  run.PulseCounted = run.JudgingFull = true;
  // So that only the acceleration can fail: the pulses here leave the table moving.
  run.PrevDmaxC = 1000;
  peer_.ProgramPanels().motion.displacement = 1000;
  peer_.Log().TstEndTime = "--";
  user_.Find("ShokDmdAcc").SetCaption("30.00");
  // The first pulse collapses and is repeated: the summary counts it, and has no average yet.
  for (const char* meter : {"ShokAccelMeter", "DetCntAcc"}) user_.Find(meter).SetCaption("30.00");
  peer_.Receive(5, 5);
  user_.ExpectPrompt([](forms::Prompt& menu) { menu.Choose(kRepeat); });
  peer_.CalcRcvPulse();
  EXPECT_THAT(peer_.Log().TstHdr[0], HasSubstr("   Full Test Pulses: 1\r\n"
                                               "   Avg. Ch1 pk Accel: --\r\n"
                                               "   Avg. Ch2 pk Accel: --\r\n"));
  EXPECT_NE(peer_.Log().TstEndTime, "--");

  // The repeat is counted again; the averages leave the collapsed pulse out.
  for (const double peak : {30.0, 28.0}) {
    ++run.FtPulses;
    peer_.Receive(peak, peak);
    peer_.CalcRcvPulse();
  }
  EXPECT_NEAR(peer_.Log().AvgCh1Acc, 29, 0.05);

  // A 50 g pulse ends the test; the table took it, so the averages hold it.
  ++run.FtPulses;
  peer_.Log().TstEndTime = "--";
  peer_.Log().TstSaved = false;
  peer_.Receive(50, 50);
  user_.ExpectMenu();
  user_.ExpectBox("Accel Sig Too High, System abort");
  peer_.CalcRcvPulse();
  EXPECT_THAT(peer_.Log().TstHdr[0], HasSubstr("   Full Test Pulses: 4\r\n"
                                               "   Avg. Ch1 pk Accel: 36.0 g\r\n"
                                               "   Avg. Ch2 pk Accel: 36.0 g\r\n"));
  EXPECT_THAT(peer_.Log().TstHdr[0], testing::Not(HasSubstr("   Test End Time: --")));
}

// The first pulse of a test that moved the table too far or too hard ends the test, and the
// summary shows what the table felt rather than no pulse at all.
TEST_F(PulseEvaluation, AFirstPulseThatEndsTheTestForBeingTooHighIsInTheSummary) {
  const struct {
    const char* what;
    double peak;
    double programmed_displacement;  ///< in
    const char* box;
    const char* summary;
  } cases[] = {
      {"too strong", 50, 10, "Fault F6: Accel Sig Too High, System abort",
       "   Avg. Ch1 pk Accel: 50.0 g\r\n   Avg. Ch2 pk Accel: 50.0 g\r\n"},
      {"moved too far", 30, 0.05, "Fault F7: Disp Too High, System abort",
       "   Avg. Ch1 pk Accel: 30.0 g\r\n   Avg. Ch2 pk Accel: 30.0 g\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunSide& run = peer_.Run();
    run.mode = RunMode::kFullTestFiring;
    run.HaltReq = false;
    run.FtPulses = 1;
    run.PulseCounted = run.JudgingFull = true;
    run.PrevDmaxC = 1;
    peer_.Log().AvgPulses = 0;
    peer_.Log().AvgCh1Acc = peer_.Log().AvgCh2Acc = 0;
    peer_.Log().TstEndTime = "--";
    peer_.Log().TstSaved = true;
    peer_.ProgramPanels().motion.displacement = c.programmed_displacement;
    user_.Find("ShokDmdAcc").SetCaption("30.00");
    for (const char* meter : {"ShokAccelMeter", "DetCntAcc"}) user_.Find(meter).SetCaption(".00");
    peer_.Receive(c.peak, c.peak);
    user_.ExpectMenu();
    user_.ExpectBox(c.box);
    peer_.CalcRcvPulse();
    EXPECT_THAT(peer_.Log().TstHdr[0],
                HasSubstr(std::string("   Full Test Pulses: 1\r\n") + c.summary));
    EXPECT_THAT(peer_.Log().TstHdr[0], testing::Not(HasSubstr("   Test End Time: --")));
  }
}

TEST_F(PulseEvaluation, DemonstrationReceivesFiveTimesTheDrive) {
  peer_.Run().MisfireCnt = 2;
  auto& views = peer_.Views();
  views.RcvTS1[0] = views.RcvTS2[0] = 7;
  for (size_t i = 0; i < views.OutTS.size(); ++i) views.OutTS[i] = static_cast<float>(i % 100);
  peer_.DemoRcvPulse();
  EXPECT_EQ(views.RcvTS1[0], 7) << "sample 0 is the engine's";
  EXPECT_EQ(views.RcvTS1[1], 5);
  EXPECT_EQ(views.RcvTS2[kShortFrameLen - 1], 5 * ((kShortFrameLen - 1) % 100));
  EXPECT_EQ(views.RcvTS1[kShortFrameLen], 0) << "nothing beyond the frame";
  EXPECT_EQ(peer_.Run().MisfireCnt, 0);
}

TEST_F(PulseEvaluation, TheServiceDisplayShowsTheFiguresBehindAFaultAndDumpsTheSeries) {
  peer_.Link().SvcDisp = true;
  peer_.Run().mode = RunMode::kFullTestFiring;
  peer_.Run().FtPulses = 6;
  user_.Find("ShokDmdAcc").SetCaption("30.00");
  peer_.Log().TstSaved = true;
  const auto lines = [](const char* name) {
    std::vector<std::string> all;
    std::istringstream file(
        host::ReadFile(host::PathOf(host::Folder::kQVUtil) / name).value_or(""));
    for (std::string line; std::getline(file, line);) all.push_back(line);
    return all;
  };
  const auto repeat = [](forms::Prompt& menu) { menu.Choose(kRepeat); };

  peer_.Receive(50, 50);
  user_.ExpectPrompt([](forms::Prompt& box) {
    EXPECT_EQ(box.Title(), "Message 5464");
    EXPECT_THAT(box.Text(),
                testing::StartsWith("[AmaxC > Val(ShokDmdAcc.Caption) * 1.5]  AmaxC= 49.99"));
    EXPECT_THAT(box.Text(), testing::EndsWith(" ShokDmdAcc.Caption =30.00"));
    box.Choose("OK");
  });
  user_.ExpectPrompt(repeat);
  peer_.CalcRcvPulse();
  std::vector<std::string> dumped = lines("rcvts1.txt");
  ASSERT_EQ(dumped.size(), 32001U);
  EXPECT_EQ(dumped[0], "0\t 0\r");
  EXPECT_THAT(dumped[1000 + 242], testing::MatchesRegex("1242\t 1295[0-9.]*\r"));

  // Moving further than the programmed displacement allows: the series behind the displacement.
  peer_.ProgramPanels().motion.displacement = 0.01F;
  peer_.Receive(30, 30);
  user_.ExpectPrompt([](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::StartsWith("[DrefC > Disp * TgtRatio * 1.2]  DrefC= "));
    box.Choose("OK");
  });
  user_.ExpectPrompt(repeat);
  peer_.CalcRcvPulse();
  EXPECT_THAT(user_.Text("ShokVsysPanelLbl(0)"),
              testing::StartsWith("DrefC > Disp * TgtRatio * 1.2, DrefC="));
  dumped = lines("f3dump.txt");
  ASSERT_EQ(dumped.size(), 32001U);
  // Sample, counts, g, in, the highest and lowest displacement so far, and their distance.
  EXPECT_EQ(std::count(dumped[5000].begin(), dumped[5000].end(), '\t'), 6);
  // The dump follows the travel that was judged, over the reference.
  const std::string last = dumped.back();
  const double distance = std::stod(last.substr(last.rfind('\t') + 1));
  EXPECT_NEAR(distance, peer_.Run().DrefC, 1e-4);

  // Too strong for the loop check: the zero shown is that of the signal measured last, channel 2.
  peer_.Run().mode = RunMode::kNoiseCheck;
  peer_.Receive(30, 30);
  for (size_t i = 0; i < 800; ++i) peer_.Views().RcvTS2[i] = 12;
  user_.ExpectPrompt([](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::StartsWith("[AmaxC > Pulse(Pul.PkAccel) * Aclm * 0.8]  "));
    EXPECT_THAT(box.Text(), testing::EndsWith(" Aclm= 1 DCofst= 12"));
    box.Choose("OK");
  });
  user_.ExpectPrompt(repeat);
  peer_.CalcRcvPulse();
  dumped = lines("rcvts1.txt");
  ASSERT_EQ(dumped.size(), 32001U);
  EXPECT_EQ(dumped[7], "7\t 0\t 12\r");
}

}  // namespace
}  // namespace quorvel
