/*
 * Drives the sine run screen through its own controls, without a unit, and judges it by its texts,
 * its run state and its log. Each test sets the globals it needs, opens the screen with
 * `PressTest`, then clicks, types and waits as an operator would. Program and panel settings go in
 * before `PressTest`, while access rights are also withdrawn with the screen open. Answers to
 * boxes, menus and file dialogs are lined up before the key or click that raises them.
 */
#include "operator/common/access_rights.h"
#include "platform/text/times.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;
using testing::HasSubstr;

TEST_F(SineDemo, EveryControlHasItsTipAndItsHelp) {
  ASSERT_TRUE(PressTest());
  ExpectTipsAndHelp(TipScreen::kSineRun);

  // This click turns the next one into a question: Start then shows its help and must leave the
  // run state idle.
  driver_.Click("SrunWhatsThis");
  driver_.Click("SrunServoOnBut");
  EXPECT_THAT(driver_.HelpText(), HasSubstr("begins a new test from silence"));
  EXPECT_EQ(ScrnRunState, RunState::kIdle);
}

TEST_F(SineDemo, SpaceStartsNothingAndEscapeStopsBeforeItLeaves) {
  ASSERT_TRUE(PressTest());
  // With the focus on Start, a space would normally press the button.
  driver_.Find("SrunServoOnBut").SetFocus();
  forms::DoEvents();
  driver_.Type(" ");
  EXPECT_EQ(ScrnRunState, RunState::kIdle);

  ASSERT_TRUE(StartToFullTest());
  for (const char* name : {"LogRecallBut", "LogSaveBut", "SrunExitBut", "SrunServoManBut"}) {
    EXPECT_FALSE(Works(name)) << name;
  }
  forms::Wait(5s);
  // While the test runs, Escape only stops it. The presses further down, with the table at rest,
  // ask to leave.
  driver_.Press(Key::kEscape);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Man. Sht Dn"), 1);
  EXPECT_EQ(Reading("SrunAccelMeter"), 0);

  driver_.ExpectBox("This test not saved", "Cancel");
  driver_.Press(Key::kEscape);
  // Yes leads on to a file dialog that is given no name, so nothing is saved and the screen stays
  // open.
  driver_.ExpectBox("This test not saved", "Yes");
  driver_.ExpectFileDialog();
  driver_.Press(Key::kEscape);
  // Neither those nor a visit to the access window may wipe the test.
  driver_.Click("SrunAccessBut");
  driver_.Click("AccesOkBut");
  forms::Wait(1s);
  // The log still holds its one start, so the unsaved test survived.
  EXPECT_EQ(TimesLogged("Servo Start"), 1);

  // No gives the test up; coming back through the main menu must then find a zero timer and no
  // start in the log.
  driver_.ExpectBox("This test not saved", "No");
  ASSERT_TRUE(Exit());
  driver_.Click("SpgmExitBut");
  EXPECT_EQ(driver_.Focus(), "IntroExitBut");
  driver_.Click("IntroSinBut");
  ASSERT_TRUE(PressTest());
  EXPECT_EQ(driver_.Text("SrunElapTime"), "00:00:00");
  EXPECT_EQ(TimesLogged("Servo Start"), 0);
}

TEST_F(SineDemo, RightsHoldInEveryStateButNeverForStop) {
  PgmParm.auto_sweep_start = true;
  ASSERT_TRUE(PressTest());
  const auto expect_none_works = [this](std::initializer_list<const char*> names,
                                        const char* when) {
    for (const char* name : names) EXPECT_FALSE(Works(name)) << name << " " << when;
    EXPECT_TRUE(Works("SrunStopBut")) << when;
  };
  const auto changes = {"SrunTimerHoldBut", "SrunTimerResetBut", "SweepRateFast", "SweepRateSlow",
                        "AutoSwpStrtChk",   "AutoSwpStrtUp",     "SingleButton",  "ContButton"};
  const auto starts = {"SrunServoOnBut", "SrunServoCntBut", "SrunServoUpAro", "SrunServoDnAro"};

  // Withdrawn with the screen already open, so the controls must follow the right as it stands
  // now. The right to run goes only after the start below, which needs it.
  AcsOk[AcsItem::kTestRunningChanges] = false;
  ASSERT_TRUE(StartToFullTest());
  expect_none_works(changes, "at full test");
  AcsOk[AcsItem::kRunTest] = false;
  ASSERT_TRUE(Stop());
  expect_none_works(changes, "after the stop");
  expect_none_works(starts, "after the stop");

  // Each of these switches how the screen is worked, which could bring a start control back to
  // life, so the starts are checked after each click.
  for (const char* button : {"FrqManBut", "SrunServoManBut", "ArrowsKey"}) {
    driver_.Click(button);
    expect_none_works(starts, button);
  }
  driver_.Press(Key::kUp);
  EXPECT_EQ(ScrnRunState, RunState::kIdle);

  // A simulated input would go into the calibration file as if it had been measured.
  AcsLevel = AccessLevel::kMaster;
  driver_.Click("SrunServoManBut", {.modifiers = forms::kCtrl});
  EXPECT_FALSE(driver_.Find("CalPanel").Visible());
}

TEST_F(SineDemo, TheScreenFollowsTheProgram) {
  PgmTbl.sweep_mode = SwpMode::kStepBreakPoint;
  PgmTbl.sweep_rate = 30;
  Vsys.units = Units::kMetric;
  Vsys.payload_weight = 10;
  PgmParm.servo_speed = 0.3;
  PgmParm.trip_sensitivity = 2;
  PgmParm.channel_panel = true;
  SetProfile({{50, 2}});
  ASSERT_TRUE(PressTest());

  // The payload of 10 shows as 4.54, pounds turned to kilograms, and the single point lasts the 30
  // s of `sweep_rate`.
  const std::pair<const char*, const char*> kShown[] = {
      {"DetVelLbl", "(m/sec. pk)"},   {"SrunSysLoad", "4.54"},
      {"ServoSpeed", "Norm"},         {"TripSens", "Low"},
      {"DetFreq", "50.00"},           {"DetRef", "2.00"},
      {"SrunTmRemTimer", "00:00:30"}, {"SweepRateFast", "&L"}};
  for (const auto& [name, shown] : kShown) EXPECT_EQ(driver_.Text(name), shown) << name;
  // The 0.3 set above is replaced by 1, to agree with the "Norm" shown.
  EXPECT_EQ(PgmParm.servo_speed, 1);
  EXPECT_FALSE(Works("FrqAutoBut")) << "One point is nothing to sweep.";

  driver_.Pick("ServoSpeed", "E.Slow");
  EXPECT_EQ(PgmParm.servo_speed, 0.125);
  driver_.Click("ControlButton");
  EXPECT_TRUE(Works("ControlPanel"));
  EXPECT_FALSE(PgmParm.channel_panel);
}

TEST_F(SineDemo, ATimedTestCountsOnlyAtLevelAndNotWhileHeld) {
  SetRunTime("00:02:00");
  SinResetUp = true;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const host::Instant at_level = host::Now();
  forms::Wait(50s);
  driver_.Click("SrunTimerHoldBut");
  forms::Wait(200s);
  driver_.Click("SrunTimerHoldBut");
  // A stall across the minute's end.
  forms::Wait(8s);
  // 50 s before the hold and 8 s after it make 58; the jump carries the count past 60 to 65 at
  // once. Were those 7 s lost, the shutdown would come at about 327 s.
  host::SimulatedClock::Current()->Advance(7s);

  ASSERT_TRUE(WaitForLog("Timer Shutdn", 1, 100s));
  // 120 s at level and 200 s held.
  EXPECT_NEAR(host::SecondsSince(at_level), 320, 1.5);
  EXPECT_EQ(driver_.Text("SrunFullTstTime"), "00:02:00");
  EXPECT_NEAR(Reading("SrunAccelMeter"), 1, 0.01);
  EXPECT_EQ(Frequency(), 400);
  EXPECT_FALSE(Works("SrunServoCntBut"));

  ASSERT_TRUE(StartToFullTest());
  // A start after the timer has run out counts the whole 2 minutes again; the second of slack
  // covers the time since the level was reached.
  EXPECT_GE(*text::ParseHms(driver_.Text("SrunTmRemTimer")), 119s);
}

TEST_F(SineDemo, EachResetClearsItsOwnTimer) {
  SetRunTime("00:10:00");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const struct {
    const char *item, *line;
    bool elapsed, full_test, remaining;
  } kResets[] = {{"Total Elapsed Time", "TET Reset", true, false, false},
                 {"Total Full Test Time", "TFT Reset", false, true, false},
                 {"Remaining Test Time", "RTT Reset", false, false, true},
                 {"Complete Reset", "Timer Reset", true, true, true}};
  for (const auto& reset : kResets) {
    SCOPED_TRACE(reset.item);
    // Moves every timer off its reset value. Without it, the elapsed time cleared in the first
    // pass would still read zero in the second and look cleared by the wrong item.
    forms::Wait(10s);
    driver_.ExpectMenu(reset.item);
    driver_.Click("SrunTimerResetBut");
    EXPECT_EQ(driver_.Text("SrunElapTime") == "00:00:00", reset.elapsed);
    EXPECT_EQ(driver_.Text("SrunFullTstTime") == "00:00:00", reset.full_test);
    EXPECT_EQ(driver_.Text("SrunTmRemTimer") == "00:10:00", reset.remaining);
    EXPECT_EQ(TimesLogged(reset.line), 1);
  }
}

}  // namespace
}  // namespace quorvel
