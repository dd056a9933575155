/*
 * These tests cover the editor as a whole: what Test hands over, what a recalled file may hold,
 * leaving and coming back, access rights, keyboard reach and the graph buttons. They compare
 * copies of the shared Program or BkptTbl to show that an action which should have no effect had
 * none.
 */
#include "operator/common/run_state.h"
#include "platform/host/files.h"
#include "tests/operator/sine/program/editor_fixture.h"

namespace quorvel {
namespace {

using forms::Key;
using SineScreen = SineEditorTest;

TEST_F(SineScreen, TestHandsOverTheHeaderAndThePlotStep) {
  Enter("SpgmPgmName", "Bracket");
  user_.TypeInto("SpgmPgmMemo", "Z \"axis\"");
  user_.Pick("SpgmCtlTrpSen", "Low");
  user_.TypeInto("SFrq(2)", "2000");
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(HdrText, "Bracket\r\nZ axis\r\nKR-560");
  EXPECT_EQ(PgmParm.trip_sensitivity, 2);
  // The plot step is a thousandth of the logarithm of the frequency ratio: ln(2000 / 5) / 1000.
  EXPECT_NEAR(SinPlot[0].frequency, 0.0059915, 1e-7);

  Clear();
  // A frequency alone makes no point, so the table is still empty at Test, and a 1 g profile takes
  // its place.
  user_.Type("\n\n\n50");
  ExpectMessage(8026);
  Alt('T');
  EXPECT_EQ(Line(1), "1.000 .01 0.000 10000.0");
  // ln(10000 / 2) / 1000, so the substitute profile begins at 2 Hz.
  EXPECT_NEAR(SinPlot[0].frequency, 0.0085172, 1e-7);
  EXPECT_FALSE(GphTbl[kSineProgramGraph].show_alarm_or_velocity);
}

TEST_F(SineScreen, ABadFileIsShownButNotRun) {
  // A level or a rate that no entry makes is refused as the file is read, and the program in force
  // stays.
  const BreakPointTable before = BkptTbl;
  RecallChanged([] { BkptTbl[1].level = -1; }, kRefusedFile);
  RecallChanged([] { PgmTbl.sweep_rate = 0; }, kRefusedFile);
  EXPECT_EQ(BkptTbl, before);

  RecallChanged([] {
    BkptTbl[4] = {.frequency = 500, .level = 1};  // After a gap.
  });
  ExpectMessage(7040, "#4 cannot be run: its frequency is below");
  Alt('T');
  EXPECT_EQ(user_.Focus(), "SAcl(3)");
  Enter("SAcl(3)", "2");
  Enter("SFrq(3)", "1500");
  Alt('T');
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(SinBkptLast, 3);
}

TEST_F(SineScreen, EscapeLeavesAndUnreadablePreferencesGiveTheBuiltInProgram) {
  TypeProfile({{3, 30}});
  user_.Press(Key::kEscape);
  EXPECT_EQ(user_.Focus(), "IntroExitBut");
  EXPECT_EQ(unloads_, 1);

  ASSERT_FALSE(host::ReplaceFile(PreferenceFile(TestKind::kSine), "damaged"));
  user_.ExpectBox("Problem reading the sine program file");
  user_.Click("IntroSinBut");
  // The built-in second point, not the 3 g at 30 Hz typed before leaving.
  EXPECT_EQ(Line(1), "10.000 21.97 0.250 28.0");
}

TEST_F(SineScreen, AWithheldRightTakesAwayItsControlsAndNoOthers) {
  Grant({});
  EXPECT_TRUE(Enabled("SpgmBkptClr")) << "with no interface unit everything may be tried";
  ModelCode.clear();
  Grant(Rights::Testing());
  EXPECT_TRUE(DemoMode);

  // Switches on channel 2, resonance dwell and a timed run, because fields that depend on them
  // would otherwise be disabled with or without the right.
  Enter("SpgmCh2Sen", "10");
  user_.Click("SpgmCtlBut(4)");
  user_.Click("ScheduledTest(0)");
  // "[^U]" leaves out the unit button, which no right governs.
  const std::map<AcsItem, std::string> governed = {
      {AcsItem::kBreakPoints, "S(Acl|Vel|Dsp|Frq).*|SpgmBkpt(Add|Ins|Del|Clr)"},
      {AcsItem::kInputSensitivity, "SpgmCh.Sen|SpgmCtlTrpSen"},
      {AcsItem::kControlSource, "SpgmCtl(But.*|ResQ)|Acceleration|Force|sForceText"},
      {AcsItem::kAlarmsAborts, "SpgmSwp(Mode|Rate|ResDTime)"},
      {AcsItem::kRunSchedule, "Spgm(Run)?Scd.*|ScheduledTest.*|ResetCheckBox.*"},
      {AcsItem::kVibrationSystem, "SpgmVsys[^U].*"},
      {AcsItem::kProgramName, "SpgmPgmName"},
      {AcsItem::kRecallProgram, "SpgmPgmRcal"},
      {AcsItem::kSaveProgram, "SpgmPgm(Sav|Memo)"},
      {AcsItem::kGraphScreen, "SpgmGphMnu"},
  };
  ExpectRightsGovern(governed);
  ExpectMessage(2102, "Please verify");
  // The same rights again with the other choices made, which bring other fields into play.
  user_.Click("Force");
  user_.Click("ScheduledTest(1)");
  ExpectRightsGovern(governed);

  Grant({});
  const TestProgram before = Program;
  user_.Click("SAcl(2)");
  user_.Type("7\n7\n");
  user_.Press(Key::kDown);
  user_.Type("\n7\n");
  EXPECT_EQ(Program, before);
}

TEST_F(SineScreen, EveryControlIsWithinReachOfTheKeyboardAndHasItsHelp) {
  // Moving the focus through the controls must not store anything, not even a rounded value.
  const TestProgram before = Program;
  ExpectTabReachesEverything();
  EXPECT_EQ(Program, before);
  ExpectTipsAndTopics(TipScreen::kSineProgram);
  user_.Click("SpgmWTH");
  user_.Click("SpgmSwpRate");
  EXPECT_THAT(user_.HelpText(), testing::HasSubstr("The sweep"));
}

TEST_F(SineScreen, TheGraphButtonsWorkOnTheSineProgramGraph) {
  Enter("SAcl(3)", "4");
  Alt('G');
  user_.TypeInto("GphMnuFend", "500\t");
  user_.Click("GphMnuOK");
  EXPECT_EQ(GphTbl[kSineProgramGraph].x_to, 500);
  EXPECT_EQ(user_.Text("SAcl(3)"), "4.000");

  user_.Click("SAcl(0)");
  Alt('Z');
  // This is exactly where the second point lies, so without the zoom the click would select entry
  // 1.
  ClickGraph(27.974, 10);
  EXPECT_GT(GphTbl[kSineProgramGraph].x_from, 2);
  EXPECT_EQ(SinBkptSel, 0) << "the click that zooms picks nothing";
}

}  // namespace
}  // namespace quorvel
