/*
 * Drives the access window from a sample test screen, as an operator would, and checks the level,
 * the rights and the file that result. Entering a test from the menu loads the access file, so a
 * test that needs a certain table writes it before that. Passwords raise the level, edits are made
 * on check boxes and password fields, and they reach the table and the file only when a save
 * succeeds. The screen's list of activations tells how each visit to the window ended.
 */
#include "operator/common/run_state.h"
#include "platform/host/files.h"
#include "platform/host/password.h"
#include "tests/operator/menu/menu_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using enum ReturnCode;
using testing::AnyOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// The check box for all[AcsItem::kSaveProgram], the right that Guarded() withholds.
constexpr char kAllMaySave[] = "AcsAllChk(8)";

class Access : public MenuFixture {
 protected:
  // The probe must have ended first: finding no port, it switches demonstration on, which would
  // undo the two settings below.
  Access() {
    ShowMenu();
    ProbeResult();
    // As if a unit had answered.
    DemoMode = false;
    ModelCode.clear();
  }

  /// Only Level 1 and Master may save.
  static AccessTable Guarded() {
    AccessTable table{.level1_hash = host::HashPassword("tech").value(),
                      .master_hash = host::HashPassword("boss").value()};
    table.all[AcsItem::kSaveProgram] = false;
    return table;
  }

  // The table is written before the click on Random, which reads it. A failed write ends only this
  // helper, not the test that called it.
  void OpenWindow(const std::optional<AccessTable>& table = {}) {
    if (table) {
      ASSERT_FALSE(WriteAccessFile(*table));
    }
    driver_.Click("IntroRanBut");
    driver_.Click("Access");
  }

  void EnterPassword(const std::string& password) {
    driver_.Click("AccesTextBox");
    driver_.Type(password + "\n");
  }

  // The second field repeats the first unless `again` is given, so a mismatch has to be asked for.
  void SetNew(const std::string& level, const char* password, const char* again = nullptr) {
    driver_.TypeInto("Acs" + level + "New", password);
    driver_.TypeInto("Acs" + level + "Again", again ? again : password);
  }

  std::string Level() const { return driver_.Text("AcsLevelLbl"); }
};

TEST_F(Access, OnANewInstallationAllMayTestAndAVisitChangesNothing) {
  OpenWindow();
  EXPECT_EQ(AcsOk, Rights::Testing());
  EXPECT_EQ(driver_.Text("AcsBkpLbl"), "&Pulse Shape");
  EXPECT_THAT(MissingTipControls(forms::Use<AccessForm>(), TipScreen::kAccess), IsEmpty());
  EXPECT_FALSE(Enabled("AccesEditBut") || Enabled(kAllMaySave));

  // The window is left once by OK and once by a second click on Access; either way the screen sees
  // a plain closing and no file is written.
  driver_.Click("AccesOkBut");
  EXPECT_EQ(AcsLevel, AccessLevel::kAll);
  driver_.Click("Access");
  EXPECT_EQ(ActiveForm(), "AccessForm");
  driver_.Click("Access");
  EXPECT_FALSE(forms::Use<AccessForm>().Visible());
  EXPECT_THAT(Screen().activations, ElementsAre(kNone, kDialogClosed, kDialogClosed));
  EXPECT_FALSE(std::filesystem::exists(AccessFile()));
}

TEST_F(Access, MasterWithholdsARightAndSetsPasswordsThatAreNowhereInTheClear) {
  OpenWindow();
  // As long as no master password is set, an empty entry gives Master.
  driver_.Type("\n");
  ASSERT_EQ(Level(), "Master");
  driver_.Click("AccesEditBut");
  driver_.Click(kAllMaySave);
  // The space, quote and comma would upset a file format that splits or quotes its fields
  // carelessly.
  SetNew("Lvl1", "te ch");
  SetNew("Master", "b\"o,ss");
  EXPECT_EQ(driver_.Find<forms::TextBox>("AcsMasterNew").PasswordChar(), '#');
  driver_.Click("AccesOkBut");
  // The second password is sought without its quote, which a file might write in another form.
  EXPECT_THAT(host::ReadFile(AccessFile()).value(),
              Not(AnyOf(HasSubstr("te ch"), HasSubstr("o,ss"))));

  // Entering Random reads the file again, and starts as All.
  driver_.Click("Exit");
  // With the table in memory gone, the rights checked below can come only from the file.
  AcsTbl.reset();
  driver_.Click("IntroRanBut");
  driver_.Click("Save");
  driver_.Press(forms::KeyOf('V'), forms::kAlt);
  EXPECT_EQ(Screen().saves, 0);

  driver_.Click("Access");
  driver_.ExpectBox("not correct");
  // Now that a master password exists, the empty entry that gave Master before is refused.
  EnterPassword("");
  EnterPassword("te ch");
  EXPECT_EQ(Level(), "Level 1");
  EnterPassword("b\"o,ss");
  EXPECT_EQ(Level(), "Master");
}

TEST_F(Access, TheScreenFollowsEachChangeOfLevelAtOnce) {
  OpenWindow(Guarded());
  EXPECT_EQ(driver_.Find<forms::TextBox>("AccesTextBox").PasswordChar(), '#');
  EnterPassword("tech");
  EXPECT_TRUE(Enabled("Save"));
  EXPECT_FALSE(Enabled("AccesEditBut"));
  EXPECT_EQ(driver_.Text("AccesTextBox"), "");

  driver_.Click("AccesRevBut");
  EXPECT_FALSE(Enabled("Save"));

  // Passwords are case-sensitive. OK checks a password that was typed without Enter, and a wrong
  // one keeps the window open.
  driver_.TypeInto("AccesTextBox", "Boss");
  driver_.ExpectBox("not correct");
  driver_.Click("AccesOkBut");
  EXPECT_EQ(Level(), "All");

  // Typed without a click, so the focus must have returned to the password box after the refusal.
  driver_.Type("boss");
  driver_.Click("AccesOkBut");
  EXPECT_EQ(AcsOk, Rights::Everything());
  // The screen was not activated at each change of level; the Save button followed through the
  // callback given to Toggle.
  EXPECT_THAT(Screen().activations, ElementsAre(kNone, kDialogClosed));
}

TEST_F(Access, ARefusedSaveChangesNothingAndKeepsTheEditsForAnotherTry) {
  const AccessTable before = Guarded();
  OpenWindow(before);
  EnterPassword("boss");
  driver_.Click("AccesEditBut");
  driver_.Click(kAllMaySave);
  // The expected box is announced before the click that raises it. Both the table in memory and
  // the file must still be the old ones.
  const auto expect_refusal = [&](const char* message) {
    driver_.ExpectBox(message);
    driver_.Click("AccesOkBut");
    EXPECT_EQ(ActiveForm(), "AccessForm");
    EXPECT_EQ(AcsTbl, before);
    EXPECT_EQ(ReadAccessFile(), before);
  };

  SetNew("Master", "new", "mew");
  expect_refusal("differ.");
  // "tech" is Level 1's stored password, so a new password is also compared with one that is not
  // being changed.
  SetNew("Master", "tech");
  expect_refusal("different passwords");
  SetNew("Master", "new");
  SetNew("Lvl1", "new");
  expect_refusal("different passwords");
  // A backspace empties both fields, which leaves Level 1 its old password.
  SetNew("Lvl1", "\b");
  {
    const support::FullDisk full;
    expect_refusal("Could not write");
  }

  // While editing, the same button saves. Nothing is entered again after the full disk, so the
  // check box clicked before the first refusal must have survived all four.
  driver_.Click("AccesEditBut");
  const AccessTable after = ReadAccessFile().value();
  EXPECT_TRUE(after.all[AcsItem::kSaveProgram]);
  EXPECT_EQ(after.LevelOf("new"), AccessLevel::kMaster);
  EXPECT_EQ(after.LevelOf("tech"), AccessLevel::kLevel1);
  EXPECT_FALSE(after.LevelOf("boss"));
}

TEST_F(Access, RevertAndEscapeDropTheEdits) {
  const AccessTable before = Guarded();
  OpenWindow(before);
  EnterPassword("boss");
  driver_.Click("AccesEditBut");
  driver_.Click(kAllMaySave);
  driver_.Press(forms::Key::kEscape);
  ASSERT_EQ(ActiveForm(), "SampleScreen");

  driver_.Click("Access");
  EXPECT_FALSE(driver_.Find<forms::CheckBox>(kAllMaySave).Value());
  // No password is needed this time, because Escape dropped the edits but not the Master level.
  driver_.Click("AccesEditBut");
  driver_.Click(kAllMaySave);
  driver_.Click("AccesRevBut");
  EXPECT_FALSE(Enabled(kAllMaySave));
  driver_.CloseWindow();
  EXPECT_FALSE(AcsOpen);
  EXPECT_EQ(ReadAccessFile(), before);
  // Master may save, so Revert must have put the level back to All as well as dropping the edits.
  EXPECT_FALSE(Enabled("Save"));
}

TEST_F(Access, ManagingAccessTakesItsOwnRightAndNeverReachesThePasswords) {
  AccessTable table = Guarded();
  table.level1[AcsItem::kAccessManagement] = true;
  OpenWindow(table);
  driver_.Click("AccesOkBut");
  AcsOk = Rights::Everything();  // As after the recall of a test.
  driver_.Click("Access");
  // The button goes by the level's own right in the table, not by AcsOk, which grants everything
  // here.
  EXPECT_FALSE(Enabled("AccesEditBut"));

  EnterPassword("tech");
  driver_.Click("AccesEditBut");
  EXPECT_TRUE(Enabled(kAllMaySave));
  EXPECT_FALSE(Visible("AcsNewPanel"));
}

TEST_F(Access, ADamagedFileGrantsNothingEvenToMasterUntilItIsDeleted) {
  OpenWindow();
  // Reaching Master first shows that neither this level nor the table in memory outlives the
  // damaged file.
  EnterPassword("");
  driver_.Click("Exit");

  // An empty file counts as damaged; only a missing one means a new installation.
  ASSERT_FALSE(host::ReplaceFile(AccessFile(), ""));
  driver_.ExpectBox("is damaged");
  driver_.Click("IntroSinBut");
  driver_.Click("Access");
  EXPECT_FALSE(Enabled("AccesTextBox") || Enabled("AccesEditBut"));
  driver_.Type("\n");
  EXPECT_EQ(AcsLevel, AccessLevel::kAll);
  EXPECT_EQ(AcsOk, Rights{});
  EXPECT_EQ(host::ReadFile(AccessFile()), "");

  driver_.Click("Exit");
  std::filesystem::remove(AccessFile());
  driver_.Click("IntroSinBut");
  EXPECT_EQ(AcsOk, Rights::Testing());
}

TEST_F(Access, TheScreenLearnsOfEachDemonstrationSwitchAtOnceAndAVisitIsNone) {
  OpenWindow();
  driver_.Click("AccesDemoBut");
  EXPECT_TRUE(DemoMode);

  driver_.Click("Access");
  EXPECT_EQ(driver_.Text("AccesTextBox"), "Learn / Demo");
  EXPECT_FALSE(Enabled("AccesTextBox"));
  driver_.Press(forms::Key::kEnter);
  EXPECT_TRUE(DemoMode);

  driver_.Click("Access");
  driver_.Click("AccesDemoBut");
  EXPECT_FALSE(DemoMode);
  // Both switches close the window with a code of their own, while the visit between them, ended
  // by Enter, leaves demonstration on and reports a plain closing.
  EXPECT_THAT(Screen().activations, ElementsAre(kNone, kDemoOn, kDialogClosed, kAccessOrDemoOff));

  driver_.Click("Access");
  EnterPassword("");
  EXPECT_EQ(Level(), "Master");
}

TEST_F(Access, DemonstrationCannotBeSwitchedDuringATestOrWithoutAUnit) {
  RanPhase = RandomPhase::kFullTest;
  OpenWindow();
  EXPECT_FALSE(Enabled("AccesDemoBut"));
  driver_.Click("AccesOkBut");
  RanPhase = RandomPhase::kStopped;

  DemoMode = true;
  ModelCode = "D";
  driver_.Click("Access");
  EXPECT_FALSE(Enabled("AccesDemoBut"));
  // Unlike demonstration chosen with a unit present, this one leaves the password box usable.
  EnterPassword("");
  EXPECT_EQ(Level(), "Master");
}

}  // namespace
}  // namespace quorvel
