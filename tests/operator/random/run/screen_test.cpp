/*
 * Works the run screen by clicks and keys with no unit attached, and checks which buttons respond,
 * what the log holds and which phase RanPhase reports. Program fields and limits are set before
 * PressTest opens the screen, whereas access rights are withdrawn while it is open, so that their
 * effect on a live test shows. Stops take time, so tests wait for their end before they judge what
 * follows.
 */
#include "operator/common/access_rights.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;
using testing::HasSubstr;

TEST_F(DemoRun, EveryControlHasItsTipAndItsHelp) {
  ASSERT_TRUE(PressTest());
  ExpectTipsAndHelp(TipScreen::kRandomRun);

  // The click that follows What's This is spent on the start button's help text, so the phase must
  // stay stopped.
  driver_.Click("RrunWhatsThis");
  driver_.Click("RrunRunBut");
  EXPECT_THAT(driver_.HelpText(), HasSubstr("begins a test from silence"));
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
}

TEST_F(DemoRun, SpaceStartsNothingAndEscapeStopsBeforeItLeaves) {
  ASSERT_TRUE(PressTest());
  driver_.Find("RrunRunBut").SetFocus();
  forms::DoEvents();
  ASSERT_EQ(driver_.Focus(), "RrunRunBut");
  driver_.Type(" ");
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);

  ASSERT_TRUE(StartToFullTest());
  // The second Escape arrives right behind the first, while the stop is under way; it must neither
  // leave the screen nor log another stop.
  driver_.Press(Key::kEscape);
  driver_.Press(Key::kEscape);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Manual Stop"), 1);

  // Three answers to the same question: Cancel stays, Yes with a file dialog that ends in no save
  // must stay too, and No lets the screen go.
  driver_.ExpectBox("This test not saved", "Cancel");
  driver_.Press(Key::kEscape);
  driver_.ExpectBox("This test not saved", "Yes");
  driver_.ExpectFileDialog();
  driver_.Press(Key::kEscape);
  forms::Wait(1s);
  EXPECT_EQ(forms::ActiveForm()->Name(), "RrunForm");

  driver_.ExpectBox("This test not saved", "No");
  ASSERT_TRUE(Exit());

  driver_.Click("RpgmExitBut");
  driver_.Click("IntroRanBut");
  ASSERT_TRUE(PressTest());
  EXPECT_EQ(driver_.Text("RrunElapTime"), "00:00:00");
}

TEST_F(DemoRun, WithoutAUnitThereIsNothingToOperate) {
  ASSERT_TRUE(PressTest());
  EXPECT_EQ(driver_.Text("RrunDemoBut"), "Operate");
  EXPECT_FALSE(Works("RrunDemoBut"));
  ASSERT_TRUE(Stop());
  EXPECT_FALSE(Works("RrunDemoBut"));
}

TEST_F(DemoRun, ADoubleClickOnResetDoesNotPressTheStartThatTakesItsPlace) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(Stop());
  // The first click resets and brings the start button to the same place, where the second click
  // would begin a test if it counted.
  driver_.DoubleClick("RrunResetBut");
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
  EXPECT_TRUE(Works("RrunRunBut"));
}

TEST_F(DemoRun, ComingBackFromAWindowLeavesTheTestAlone) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  for (int visit = 0; visit < 2; ++visit) {
    driver_.Click("RrunAvgBut");
    driver_.Click("AvgMnuOK");
    driver_.Click("RrunDDispBGph");
    forms::Use<RrunForm>().Show();
    forms::Wait(1s);
    driver_.Click("RrunDDispBGph");
  }
  EXPECT_EQ(Status(), "At Full Test");
  // A return that ran the start again would log a second row here, even if the status had
  // recovered by now.
  EXPECT_EQ(TimesLogged("Start Test"), 1);
  for (const char* name : {"LogRecallBut", "LogClearBut", "LogSaveBut", "RrunExitBut"}) {
    EXPECT_FALSE(Works(name)) << name;
  }
}

TEST_F(DemoRun, RightsHoldInEveryStateButNeverForStop) {
  SwitchLimitsOn();
  SetRunTime("00:10:00");
  PgmParm.pretest_hold = true;
  ASSERT_TRUE(PressTest());
  const auto expect_no_changes = [this](const char* when) {
    for (const char* name : {"RrunUpBut", "RrunDnBut", "RrunAlmOffBut", "RrunAvgBut",
                             "RrunTimerHoldBut", "RrunTimerResetBut"}) {
      EXPECT_FALSE(Works(name)) << name << " " << when;
    }
    EXPECT_TRUE(Works("RrunStopBut")) << when;
  };

  // Withdrawn before the start, this right must block changes in each phase below, yet leave the
  // start itself working.
  AcsOk[AcsItem::kTestRunningChanges] = false;
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("At Pretest Level", 120s));
  expect_no_changes("at the pretest hold");
  ASSERT_TRUE(StartToFullTest());
  expect_no_changes("at full test");

  // With the right to run gone as well, Stop must still act, while Resume, F8 and a new start must
  // not.
  AcsOk[AcsItem::kRunTest] = false;
  driver_.Click("RrunStopBut");
  expect_no_changes("during the stop");
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_FALSE(Works("RrunResumeBut"));
  driver_.Press(Key::kF8);
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);

  driver_.Click("RrunResetBut");
  expect_no_changes("after Reset");
  EXPECT_FALSE(Works("RrunRunBut"));
}

/// The newest line of the shown log that holds `comment`.
std::string LoggedLine(const std::string& log, std::string_view comment) {
  // Returns the first match, which is the newest row only as long as the shown log lists its
  // newest rows at the top.
  for (const std::string_view line : text::Lines(log)) {
    if (line.find(comment) != std::string_view::npos) return std::string(line);
  }
  return {};
}

std::string Commanded(double grms) { return text::Format(grms, "0.00") + "c"; }

TEST_F(DemoRun, AHeldPretestMovesByDecibelsIntoTheFullTest) {
  PgmParm.pretest_hold = true;
  ASSERT_TRUE(PressTest());
  // The pretest level of -6 dB is a factor of 10^(-6/20) = 0.501, or about 3.04 of 6.06, which
  // lies within 0.02 of the half.
  EXPECT_NEAR(Reading("RrunDmdAcc"), kProfileGrms / 2, 0.02);
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("At Pretest Level", 120s));

  // Each click is 1 dB, so four lead from -6 to -10 dB. That is a factor of 0.316, and the meter
  // should settle near 1.92.
  for (int step = 0; step < 4; ++step) driver_.Click("RrunDnBut");
  // A level the operator asked for is logged as such, marked apart from a measured one.
  EXPECT_THAT(LoggedLine(Log(), "Pretest Dec."),
              HasSubstr(" " + Commanded(Reading("RrunDmdAcc")) + " "));
  forms::Wait(60s);
  EXPECT_NEAR(Reading("RrunAccelMeter"), kProfileGrms * 0.316, 0.1);

  for (int step = 0; step < 10; ++step) driver_.Click("RrunUpBut");
  // Nine clicks climb from -10 to -1 dB and are logged as increases. The tenth reaches 0 dB, which
  // is logged as the full test instead.
  EXPECT_EQ(TimesLogged("Pretest Inc."), 9);
  ASSERT_TRUE(WaitForLog("At Full Test", 1, 60s));
  EXPECT_THAT(LoggedLine(Log(), "At Full Test"), HasSubstr(" " + Commanded(RefGrms) + " "));
  forms::Wait(60s);
  EXPECT_NEAR(Reading("RrunAccelMeter"), kProfileGrms, 0.2);
}

TEST_F(DemoRun, TheLevelCannotBeMovedAwayFromLimitsThatAreOn) {
  SwitchLimitsOn();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(10s);
  const std::string programmed = driver_.Text("RrunDmdAcc");
  // With limits on, the click raises a box to confirm and the demand must not move.
  driver_.ExpectMenu("--OK--");
  driver_.Click("RrunUpBut");
  EXPECT_EQ(driver_.Text("RrunDmdAcc"), programmed);

  driver_.Click("RrunAlmOffBut");
  driver_.Click("RrunUpBut");
  // One step up from the programmed level is 10^(1/20) = 1.122, so 6.06 becomes about 6.80.
  EXPECT_NEAR(Reading("RrunDmdAcc"), kProfileGrms * 1.122, 0.02);
  EXPECT_FALSE(Works("RrunAlmOffBut"));

  // Going back to the programmed level makes the alarm button usable again, and leaves this button
  // with nothing to do.
  driver_.Click("RrunCntrlBut");
  EXPECT_EQ(driver_.Text("RrunDmdAcc"), programmed);
  EXPECT_TRUE(Works("RrunAlmOffBut"));
  EXPECT_FALSE(Works("RrunCntrlBut"));
}

TEST_F(DemoRun, F8GoesStraightToFullLevelOnlyWithThisTestsOwnDrive) {
  SetRunTime("00:10:00");
  ASSERT_TRUE(PressTest());
  // Gives the phase as it stands right after the key press, which tells a start from silence
  // (kNoiseTest) from a direct ramp (kRampToFullTest).
  const auto f8_begins_at = [this] {
    driver_.Press(Key::kF8);
    return RanPhase;
  };

  ASSERT_EQ(f8_begins_at(), RandomPhase::kNoiseTest);
  ASSERT_TRUE(Stop());
  // The first run was stopped before full test, so F8 has to begin with the noise test again.
  ASSERT_EQ(f8_begins_at(), RandomPhase::kNoiseTest);
  ASSERT_TRUE(WaitForStatus("At Full Test", 120s));

  driver_.Click("RrunStopBut");
  // During a stop F8 must do nothing; only once the stop has ended does it ramp straight up.
  EXPECT_EQ(f8_begins_at(), RandomPhase::kStopped);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(f8_begins_at(), RandomPhase::kRampToFullTest);

  ASSERT_TRUE(Stop());
  driver_.Click("RrunResetBut");
  ASSERT_EQ(f8_begins_at(), RandomPhase::kNoiseTest);
  ASSERT_TRUE(WaitForStatus("At Full Test", 120s));

  ASSERT_TRUE(Stop());
  driver_.ExpectBox("This test not saved", "No");
  ASSERT_TRUE(Exit());
  ASSERT_TRUE(PressTest());
  // Leaving the screen has the same effect as Reset: the drive reached earlier no longer counts.
  EXPECT_EQ(f8_begins_at(), RandomPhase::kNoiseTest);
}

}  // namespace
}  // namespace quorvel
