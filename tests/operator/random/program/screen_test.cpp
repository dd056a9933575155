/*
 * Works the random program screen through clicks and keys and checks what reaches beyond a single
 * setting: access rights, help, the graph, demonstration mode, program files and leaving the
 * screen. The tests compare the screen with global state such as Program, BkptTbl and GphTbl, and
 * with the fixture's counters of runs and unloads. A box, menu or file dialog is announced to
 * user_ before the action that opens it, so those lines cannot change places.
 */
#include "operator/common/program_files.h"
#include "operator/graphs/geometry.h"
#include "operator/menu/access_form.h"
#include "tests/operator/random/program/editor_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;
using testing::HasSubstr;
using RandomScreen = RandomEditorTest;

TEST_F(RandomScreen, AWithheldRightDisablesItsControlsAndNoOthers) {
  // Channel 2 gets a sensitivity and the schedule is set to timed cycling first. A control that is
  // disabled for another reason could not show the effect of a right.
  Enter("RpgmCh2Sen", "100");
  user_.Click("RpgmScdTstBut");
  user_.Click("RpgmScdCycBut");

  // The patterns may overlap: the RpgmCh.A controls fall under input sensitivity as well as under
  // alarms and aborts. RpgmVsys[^U] leaves the unit button out of the vibration system's right.
  ExpectRightsGovern({
      {AcsItem::kBreakPoints, "RpgmBkpt(Fq3|G23|Sl.|Add|Ins|Del|Clr)|RpgmResolution"},
      {AcsItem::kInputSensitivity, "RpgmCh.*"},
      {AcsItem::kControlSource, "RpgmCnt(Ch.|Avg|Ext)|RpgmForce.*"},
      {AcsItem::kAlarmsAborts, "RpgmCh.A.*|RpgmCnt(Al.*|Ab.*|Det|.*But)"},
      {AcsItem::kRunSchedule, "RpgmScd.*"},
      {AcsItem::kVibrationSystem, "RpgmVsys[^U].*|DriveSigClip|KurtLevel"},
      {AcsItem::kProgramName, "RpgmPgmName"},
      {AcsItem::kRecallProgram, "RpgmPgmRcal"},
      {AcsItem::kSaveProgram, "RpgmPgm(Sav|Memo)"},
      {AcsItem::kGraphScreen, "RpgmGphMnu"},
  });
}

TEST_F(RandomScreen, WithoutRightsNoKeyChangesTheProgramUntilMasterIsOpened) {
  AcsTbl->all = {};
  // Passing through the access form makes the screen take up the rights that were just cleared in
  // the table.
  user_.Click("RpgmAccesBut");
  user_.Click("AccesOkBut");
  // A copy of the whole program, so a change to any compared setting shows, not only one to the
  // box that was typed in.
  const TestProgram before = Program;
  for (const char letter : std::string("ABCDGILMRVY")) {
    Alt(letter);
    user_.Type("7");
    user_.Press(Key::kDown);
  }
  user_.Click("RpgmBkptG2(2)");
  user_.Type("7\t");
  EXPECT_EQ(Program, before);

  user_.Click("RpgmAccesBut");
  user_.Type("\n");
  EXPECT_TRUE(Enabled("RpgmBkptClr"));
}

TEST_F(RandomScreen, TabReachesEveryEntryButtonAndCheckBox) { ExpectTabReachesEverything(); }

TEST_F(RandomScreen, EveryControlHasItsTipAndItsTopic) {
  ExpectTipsAndTopics(TipScreen::kRandomProgram);

  user_.ExpectMenu("Pointer Help on");
  user_.Click("RpgmHelpBut");
  EXPECT_EQ(user_.Find("RpgmBkptClr").ToolTip(), "Deletes all Break Points");
  user_.ExpectMenu("Pointer Help off");
  user_.Click("RpgmHelpBut");
  EXPECT_EQ(user_.Find("RpgmBkptClr").ToolTip(), "");

  // After RpgmWTH the next click asks for help on a control instead of working it, so the delete
  // button must leave the table as it was.
  user_.Click("RpgmWTH");
  user_.Click("RpgmBkptDel");
  EXPECT_THAT(user_.HelpText(), HasSubstr("Spectrum break points"));
  EXPECT_EQ(Table(), kStandardTable);
}

TEST_F(RandomScreen, TheGraphFollowsTheProfileAndItsSettingsPanel) {
  const GraphSettings& graph = GphTbl[kRandomProgramGraph];
  // The scale is worked out anew on each call. The same frequency and level are thus looked for at
  // another pixel once the limits of the graph have changed.
  const auto has_point = [&](double frequency, double level) {
    const forms::Point at = ScaleOf(graph)->At(frequency, level);
    return user_.Pixels("RpgmGphBak").Shows(forms::kRed, at);
  };
  EXPECT_FALSE(has_point(20, 0.5));
  Enter("RpgmBkptG23", "0.5");
  user_.Press(Key::kUp);
  EXPECT_TRUE(has_point(20, 0.5));

  Alt('G');
  user_.TypeInto("GphMnuFend", "500\t");
  user_.Click("GphMnuOK");
  EXPECT_EQ(forms::ActiveForm(), &Editor());
  EXPECT_EQ(graph.x_to, 500);
  EXPECT_TRUE(has_point(20, 0.5));

  user_.Click("RpgmGphMnu", {.modifiers = forms::kCtrl});
  EXPECT_GE(graph.x_to, 2000);
  EXPECT_TRUE(has_point(20, 0.5));
}

TEST_F(RandomScreen, ZoomNarrowsTheGraphOnlyWhileArmed) {
  const GraphSettings& graph = GphTbl[kRandomProgramGraph];
  // A copy to compare with, while graph is a reference that follows the changes.
  const GraphSettings whole = graph;
  user_.Click("ZoomButton");
  // Two seconds without use disarm the zoom, so the click that follows changes nothing.
  forms::Wait(2s);
  user_.Click("RpgmGphBak");
  EXPECT_EQ(graph, whole);

  user_.Click("ZoomButton");
  forms::Wait(1s);
  // The waits around this move add up to the same two seconds, yet the zoom still works, so moving
  // the mouse must renew the time.
  user_.MouseMove("RpgmGphBak", {900, 900});
  forms::Wait(1s);
  user_.Click("RpgmGphBak");  // The middle of 10 to 2500 Hz is 158 Hz.
  // The new range is one decade around the middle: 158 / sqrt(10) = 50 and 158 * sqrt(10) = 500.
  EXPECT_EQ(graph.x_from, 50);
  EXPECT_EQ(graph.x_to, 500);

  user_.Click("ZoomButton", {.modifiers = forms::kCtrl});
  user_.Click("RpgmGphBak");
  EXPECT_EQ(graph, whole);
}

TEST_F(RandomScreen, DemonstrationIsLeftOnlyWithAUnitAndOnlyOnPurpose) {
  EXPECT_FALSE(Enabled("DemoBut"));
  // With ModelCode cleared, the access form makes DemoBut usable, but DemoMode stays on until that
  // button is clicked.
  ModelCode.clear();
  user_.Click("RpgmAccesBut");
  user_.Click("AccesOkBut");
  EXPECT_TRUE(DemoMode);

  user_.Click("DemoBut");
  EXPECT_FALSE(DemoMode);
  user_.Click("RpgmAccesBut");
  user_.Click("AccesDemoBut");
  EXPECT_EQ(user_.Text("DemoBut"), "Operate");
  Alt('T');
  EXPECT_TRUE(PgmParm.demo_request);
}

TEST_F(RandomScreen, AFileWithABadProfileIsShownButNotRun) {
  // The 50 breaks the ascending order and goes into the file only. The table gets its 350 back
  // after the write, so a bad value seen later must come from the recall.
  BkptTbl[3].frequency = 50;
  PgmPath = support::Sandbox() / "bad.pgm";
  ASSERT_TRUE(WriteRanPgm());
  BkptTbl[3].frequency = 350;
  user_.ExpectFileDialog(PgmPath);
  user_.Click("RpgmPgmRcal");
  EXPECT_EQ(user_.Focus(), "RpgmVsysPay");
  user_.ExpectBox("must ascend");
  Alt('T');

  // Box index 2 holds the frequency of BkptTbl[3]. With 350 there the order is right again, and
  // the single run counted below shows that the first attempt was stopped.
  user_.Click("RpgmBkptFq(2)");
  user_.Type("350\n");
  Alt('T');
  EXPECT_EQ(runs_, 1);
}

TEST_F(RandomScreen, AFailedSaveIsReported) {
  const std::string created = user_.Text("RpgmPgmDate");
  // Must live until the end of the test, since the save has to fail while it exists.
  const support::FullDisk full;
  user_.ExpectMenu("Preferences");
  user_.ExpectBox("Save all Program data");
  user_.ExpectBox("Error saving the program.");
  user_.Click("RpgmPgmSav");
  EXPECT_EQ(user_.Text("RpgmPgmDate"), created) << "a save that failed dates nothing";
}

TEST_F(RandomScreen, ExitReturnsToTheMenuAndTheNextEntryStartsAfresh) {
  // Alters the profile, so that finding the standard table after the return proves a fresh start.
  TypeProfile("");
  Alt('E');
  EXPECT_EQ(forms::ActiveForm()->Name(), "IntroForm");
  EXPECT_EQ(unloads_, 1);
  user_.Click("IntroRanBut");
  EXPECT_EQ(Table(), kStandardTable);
}

}  // namespace
}  // namespace quorvel
