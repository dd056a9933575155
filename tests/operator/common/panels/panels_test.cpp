/*
 * Drives the operator's panels by simulated keys, clicks, menus and dialogs, and checks what they
 * leave in shared globals such as Vsys, Program, PgmParm and ChanTbl. Bench places the panels on
 * one form and refreshes them together, since an edit in one can change what another shows. The
 * Panels fixture prepares the application folder, grants the rights, shows the form and loads the
 * sine preferences before a test begins. Menus, file dialogs and message boxes must be announced
 * to the driver before the click or key that opens them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "operator/common/access_rights.h"
#include "operator/common/panel_style.h"
#include "operator/common/panels/program_panel.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/panels/time_entry.h"
#include "operator/common/panels/vsys_panel.h"
#include "operator/common/program_files.h"
#include "operator/common/test_state.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class Bench : public forms::Form {
 public:
  Bench() : Form({"Bench", "Bench", 13500, 4500, style::kScreen}) {
    shaker.PlaceOn(*this, Px(0, 0, 280, 240));
    program.PlaceOn(*this, Px(290, 0, 280, 240));
    random_program.PlaceOn(*this, Px(580, 0, 280, 240));
    Add({
        {first, "Ch1", Px(0, 250, 80, 22)},
        {second, "Ch2", Px(90, 250, 80, 22)},
        {time, "Time", Px(180, 250, 80, 22)},
    });
    // An edit of one channel can change the other: switching off the last one that is on sets
    // channel 1 back to 100, so both boxes have to be drawn again.
    first.OnEdited = second.OnEdited = program.OnLoaded = [this] { Activate(); };
  }

  void Activate() override {
    shaker.Refresh();
    program.Refresh();
    random_program.Refresh();
    first.Refresh();
    second.Refresh();
    time.Refresh();
  }

  VsysPanel shaker{TestKind::kSine};
  ProgramPanel program{TestKind::kSine};
  ProgramPanel random_program{TestKind::kRandom};
  SensitivityEntry first{1}, second{2};
  TimeEntry time{PgmParm.run_time, 1s, TimeEntry::Faulty::kIsCorrected};
};

class Panels : public testing::Test {
 protected:
  // PrepareApplicationFolder returns something true on failure. The assertion then leaves the
  // set-up, and the test's body does not run.
  void SetUp() override {
    ASSERT_FALSE(host::PrepareApplicationFolder());
    AcsOk = Rights::Everything();
    forms::Use<Bench>().Show();
    forms::Use<Bench>().program.LoadPreferences();
  }

  // The line break acts as the Enter key and completes the entry, so the stored value can be
  // checked straight after the call.
  void Enter(std::string_view box, const std::string& text) { user_.TypeInto(box, text + "\n"); }

  // Picks a menu item that leads to a file dialog. A test that expects a message as well sets
  // expected_box_ first.
  void Choose(std::string_view button, std::string item, const std::filesystem::path& file) {
    user_.ExpectMenu(std::move(item));
    user_.ExpectFileDialog(file);
    // Exchanging the text for an empty one makes the expectation hold for a single call, so the
    // next Choose expects no box unless it is set again.
    if (!expected_box_.empty()) user_.ExpectBox(std::exchange(expected_box_, ""));
    user_.Click(button);
  }

  forms::Driver user_;
  std::string expected_box_;
};

TEST_F(Panels, MetricEntriesAreStoredInEnglishUnitsAndPassingThroughRoundsNothing) {
  user_.Click("SpgmVsysUnitBut");
  EXPECT_EQ(user_.Focus(), "SpgmVsysPay");
  Enter("SpgmVsysPay", "10");
  Enter("SpgmVsysArm", "1.23456");
  Enter("SpgmVsysMxf", "1000");
  Enter("SpgmVsysMxV", "1");
  Enter("SpgmVsysMxd", "50.8");
  // Storage is in lb, lbf, in/s and in. whatever is shown: 10 kg is 22.0462 lb, 1000 N is 224.81
  // lbf, 1 m/s is 39.37 in/s and 50.8 mm is 2 in.
  EXPECT_NEAR(Vsys.payload_weight, 22.0462, 1e-4);
  EXPECT_NEAR(Vsys.max_sine_force, 224.81, 0.01);
  EXPECT_NEAR(Vsys.max_velocity, 39.37, 0.01);
  EXPECT_DOUBLE_EQ(Vsys.max_displacement, 2);

  user_.Click("SpgmVsysUnitBut");
  EXPECT_EQ(user_.Text("SpgmVsysPay"), "22.05");
  // Taken after the click on the units button, because the chosen units are part of Vsys and would
  // make the comparison fail.
  const VibrationSystem before = Vsys;
  user_.Click("SpgmVsysShkr");
  // Walks through the boxes without typing a value. The payload shows 22.05 while 22.0462 is
  // stored, so a box that wrote its text back would change Vsys.
  user_.Type("\n\n\t\n\t\n\t\n\t\n\t");
  user_.ExpectBox("Payload weight must be between 0");
  Enter("SpgmVsysPay", "-5");
  EXPECT_EQ(Vsys, before);
  EXPECT_EQ(user_.Text("SpgmVsysPay"), "22.05");
}

TEST_F(Panels, TheLevelBarShowsTheRatingThatIsWorkedHardest) {
  const struct {
    double force, velocity, displacement;
    forms::Color color;
    const char* pink;
  } cases[] = {
      {400, 0, 0, forms::kGreen, ""},      {300, 0, 0, forms::kYellow, ""},
      {270, 70, 1, forms::kRed, "Mxf"},    {0, 21, 1, forms::kRed, "MxV"},
      {1000, 70, 0.5, forms::kRed, "Mxd"}, {0, 0, 0, forms::kGreen, ""},
  };
  for (const auto& c : cases) {
    Vsys = {
        .max_sine_force = c.force, .max_velocity = c.velocity, .max_displacement = c.displacement};
    // The demand stays the same while the ratings vary. A force of 250 is 62.5 % of 400 (green),
    // 83 % of 300 (yellow) and 93 % of 270 (red). A velocity of 20 is 95 % of 21, and a
    // displacement of 0.5 is all of 0.5. A rating of 0 sets no limit, so the last row is green.
    forms::Use<Bench>().shaker.ShowDemand({.force = 250, .velocity = 20, .displacement = 0.5});
    EXPECT_EQ(user_.Find("SpgmVsysGph").ForeColor(), c.color) << &c - cases;
    for (const std::string box : {"Mxf", "MxV", "Mxd"}) {
      EXPECT_EQ(user_.Find("SpgmVsys" + box).BackColor() == kOverloadPink, box == c.pink) << box;
    }
  }
}

TEST_F(Panels, AShakerFileBringsBackWhatNewCleared) {
  const auto file = support::Sandbox() / "big.vib";
  // One box is for the slash and one for the s, the nineteenth valid character; the eighteen from
  // a to r are kept.
  user_.ExpectBox("18 valid filename characters");
  user_.ExpectBox("18 valid filename characters");
  Enter("SpgmVsysShkr", "a/bcdefghijklmnopqrs");
  EXPECT_EQ(Vsys.name, "abcdefghijklmnopqr");
  const VibrationSystem saved = Vsys;
  Choose("SpgmVsysSysBut", "Save", file);

  // Flips the switch after the copy was taken, so that the recall has something to bring back here
  // too.
  user_.Click("SpgmVsysAlrm");
  user_.ExpectMenu("New");
  user_.Click("SpgmVsysSysBut");
  EXPECT_EQ(user_.Text("SpgmVsysMxf"), "0.0");
  EXPECT_EQ(Vsys.max_velocity, saved.max_velocity);
  // After New the shaker has no name, so Save stops at the message and no file dialog is
  // announced.
  user_.ExpectMenu("Save");
  user_.ExpectBox("You must specify a shaker system Name");
  user_.Click("SpgmVsysSysBut");

  Choose("SpgmVsysSysBut", "Recall", file);
  EXPECT_EQ(Vsys, saved);
  EXPECT_EQ(user_.Find<forms::CheckBox>("SpgmVsysAlrm").Value(), saved.abort_on_limit);
}

TEST_F(Panels, TheLargestNumbersTypedInEitherUnitsComeBackAfterTheUnitsAreSwitched) {
  // The units button converts nothing that is stored, so a file in either units can hold what an
  // entry took in the other.
  const std::string boxes[] = {"SpgmVsysPay", "SpgmVsysArm", "SpgmVsysMxf", "SpgmVsysMxV",
                               "SpgmVsysMxd"};
  // The button's caption comes first in the list, so the units are compared along with the five
  // numbers.
  const auto shown = [&] {
    std::vector<std::string> texts{user_.Find<forms::Button>("SpgmVsysUnitBut").Caption()};
    for (const std::string& box : boxes) texts.push_back(user_.Text(box));
    return texts;
  };
  for (const Units typed_in : {Units::kEnglish, Units::kMetric}) {
    const std::string name = typed_in == Units::kMetric ? "metric" : "English";
    SCOPED_TRACE("typed in " + name);
    const auto shaker = support::Sandbox() / (name + ".vib");
    const auto program = support::Sandbox() / (name + ".spg");
    if (Vsys.units != typed_in) user_.Click("SpgmVsysUnitBut");
    for (const std::string& box : boxes) Enter(box, "10000000");
    // The numbers are now shown converted: 10000000 lbf, for example, becomes about 44.48 million
    // N, more than was typed.
    user_.Click("SpgmVsysUnitBut");
    Enter("SpgmVsysShkr", name);
    const std::vector<std::string> typed = shown();
    Choose("SpgmVsysSysBut", "Save", shaker);
    Choose("SpgmPgmSav", "Save Program As", program);

    // Wipes the shaker so that the values can only come from the file. The same is done before the
    // program is recalled, as its file carries the shaker too.
    Vsys = {};
    Choose("SpgmVsysSysBut", "Recall", shaker);
    EXPECT_EQ(shown(), typed);
    Vsys = {};
    user_.ExpectFileDialog(program);
    user_.Click("SpgmPgmRcal");
    EXPECT_EQ(shown(), typed);
  }
}

TEST_F(Panels, AKeyTogglesTheAbortSwitchOnce) {
  user_.Click("SpgmVsysAlrm");
  for (const char* key : {" ", "x", "\n"}) {
    // Read anew for each key. A key handled twice, once as a key and once as a character, would
    // put the switch back and fail.
    const bool before = Vsys.abort_on_limit;
    user_.Type(key);
    EXPECT_NE(Vsys.abort_on_limit, before) << key;
  }
}

TEST_F(Panels, AFileThatFailsIsReportedAndChangesNothing) {
  const TestProgram before = Program;
  const auto junk = support::Sandbox() / "junk.vib";
  ASSERT_FALSE(host::ReplaceFile(junk, "12,13\n"));

  expected_box_ = "Problem reading the shaker system file";
  Choose("SpgmVsysSysBut", "Recall", junk);
  user_.ExpectFileDialog(junk);
  user_.ExpectBox("Problem reading the sine program file");
  user_.Click("SpgmPgmRcal");

  // Comes after the junk file is written, since that needs a disk with room.
  const support::FullDisk full;
  expected_box_ = "Problem writing the shaker system file";
  Choose("SpgmVsysSysBut", "Save", support::Sandbox() / "new.vib");
  expected_box_ = "Problem writing the sine program file";
  Choose("SpgmPgmSav", "Save Program As", support::Sandbox() / "new.spg");
  EXPECT_EQ(Program, before);
}

TEST_F(Panels, AProgramThatCannotBeSavedIsToldWhy) {
  const struct {
    const char* name;
    std::filesystem::path file;
    bool disk_full;
    const char* told;
  } cases[] = {
      {"full disk", support::Sandbox() / "full.pgm", true, "The disk is full"},
      {"no such folder", support::Sandbox() / "no folder" / "new.pgm", false,
       "May need a program file name"},
  };
  for (const auto& [name, file, disk_full, told] : cases) {
    SCOPED_TRACE(name);
    // Holds the full disk for one round only, so the second case fails for its missing folder
    // alone.
    std::optional<support::FullDisk> full;
    if (disk_full) full.emplace();
    expected_box_ = told;
    Choose("RpgmPgmSav", "Save Program As", file);
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  const support::FullDisk full;
  expected_box_ = "The disk is full";
  Choose("SpgmPgmSav", "Save Program As", support::Sandbox() / "new.spg");
}

TEST_F(Panels, NoQuoteTypedOrPastedReachesThePreferences) {
  user_.TypeInto("SpgmPgmName", "2\" plate\n");
  EXPECT_EQ(user_.Focus(), "SpgmPgmMemo");
  // The channel box serves as a source of text with quotes for the clipboard. The 10 typed over
  // the selection then leaves a valid sensitivity behind.
  user_.TypeInto("Ch1", "\"one\"");
  user_.Find<forms::Entry>("Ch1").SelectAll();
  user_.Press(forms::KeyOf('C'), forms::kCtrl);
  user_.Type("10");
  user_.TypeInto("SpgmPgmMemo", "first\n");
  user_.Press(forms::KeyOf('V'), forms::kCtrl);

  user_.ExpectMenu("Preferences");
  user_.ExpectBox("Save all Program data as the default settings?");
  user_.Click("SpgmPgmSav");
  // Gives the program another name, to tell a cancelled New, which keeps it, from an accepted one,
  // which brings back the saved preferences.
  user_.TypeInto("SpgmPgmName", "other");
  user_.ExpectBox("Replace the existing program", "Cancel");
  user_.Click("SpgmPgmNew");
  EXPECT_EQ(PgmName, "other");
  user_.ExpectBox("Replace the existing program");
  user_.Click("SpgmPgmNew");
  EXPECT_EQ(user_.Text("SpgmPgmName"), "2 plate");
  EXPECT_EQ(user_.Text("SpgmPgmMemo"), "first\r\none");
  EXPECT_NE(user_.Text("SpgmPgmDate"), "");
}

// The steps build on one another. 1500 is cut to 1200 and -5 raised to 0.8. Switching channel 1
// off hands control to channel 2, and switching that off too brings channel 1 back at 100 and in
// control.
TEST_F(Panels, SensitivitiesStayInRangeAndOneChannelStaysOn) {
  const struct {
    const char *box, *typed, *message, *first, *second;
    ControlMode control;
  } steps[] = {
      {"Ch1", "1500", "0.8 to 1200.0", "1200.0", "OFF", ControlMode::kChannel1},
      {"Ch2", "-5", "0.8 to 1200.0", "1200.0", ".8", ControlMode::kChannel1},
      {"Ch1", "off", nullptr, "OFF", ".8", ControlMode::kChannel2},
      {"Ch2", "0", "At least one channel", "100.0", "OFF", ControlMode::kChannel1},
  };
  for (const auto& step : steps) {
    if (step.message) user_.ExpectBox(step.message);
    Enter(step.box, step.typed);
    EXPECT_EQ(user_.Text("Ch1"), step.first);
    EXPECT_EQ(user_.Text("Ch2"), step.second);
    EXPECT_EQ(CtlChan, step.control);
  }
  user_.Pick("Ch2", "50.0");
  EXPECT_EQ(ChanTbl[2].sensitivity, 50);
}

TEST_F(Panels, ATimeTypedIntoTheFullBoxIsNotLost) {
  user_.Click("Time");
  user_.Type("02:00:00\n");
  EXPECT_EQ(PgmParm.run_time, "02:00:00");

  user_.Press(forms::Key::kEnd);
  // Selects the whole time, so that the next one replaces it instead of being typed behind eight
  // characters.
  user_.Press(forms::KeyOf('A'), forms::kCtrl);
  user_.Type("03:00:00\n");
  EXPECT_EQ(PgmParm.run_time, "03:00:00");
}

// Stray characters are dropped without a word, and an incomplete time is refused, which keeps
// 01:30:00. A part that is too large is cut to its own limit while the others stay: 100:0:01
// becomes 99:00:01. A zero time brings a message but is stored all the same.
TEST_F(Panels, ATimeIsCorrectedPartByPart) {
  const struct {
    const char *typed, *message, *stored;
  } steps[] = {
      {"01:3x0::00", nullptr, "01:30:00"}, {"1:30:00", "complete 00:00:00", "01:30:00"},
      {"00:75:00", "Minutes", "00:59:00"}, {"00:00:60", "Seconds", "00:00:59"},
      {"100:0:01", "Hours", "99:00:01"},   {"00:00:00", "non-zero", "00:00:00"},
  };
  for (const auto& step : steps) {
    if (step.message) user_.ExpectBox(step.message);
    Enter("Time", step.typed);
    EXPECT_EQ(PgmParm.run_time, step.stored);
    EXPECT_EQ(user_.Text("Time"), step.stored);
  }
}

}  // namespace
}  // namespace quorvel
