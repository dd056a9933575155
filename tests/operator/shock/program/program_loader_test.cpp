/*
 * Saves, recalls and resets shock programs through the screen's buttons and file dialogs, and
 * shows program files directly through ShowShokPgm. The shared Program, PgmPath and the parts of
 * the program such as Pulse, Vsys and ChanTbl are compared with the controls after each step.
 * WriteProgram prepares a file without leaving its values in the shared state, so what appears
 * afterwards must have come from the file. Answers to menus and dialogs are queued before the
 * click that opens them.
 */
#include "operator/common/program_files.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "platform/forms/clipboard.h"
#include "platform/host/files.h"
#include "platform/text/times.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using ShockPrograms = ShockScreenTest;

/// Writes the preference program changed by `change` to `file`, and puts the preference program
/// back in the shared state.
template <class Change>
std::filesystem::path WriteProgram(const std::string& file, Change change) {
  // The change is made to the shared state itself, because WriteShokPgm takes no arguments; this
  // copy is what undoes it.
  const TestProgram before = Program;
  change();
  // Tells WriteShokPgm where to write, so it must be set before the call.
  PgmPath = host::PathOf(host::Folder::kTestProg) / file;
  // An EXPECT rather than an ASSERT, so that the shared state is put back even when the write
  // fails.
  EXPECT_TRUE(WriteShokPgm());
  const std::filesystem::path written = PgmPath;
  Program = before;
  return written;
}

bool Checked(const forms::Driver& user, std::string_view box) {
  return user.Find<forms::CheckBox>(box).Value();
}

TEST_F(ShockPrograms, AQuoteInTheMemoIsSavedAsAnApostropheAndTheProgramRecallsWhole) {
  Open();
  // The quotes in the name are dropped, giving "Drop A", while those in the memo become
  // apostrophes.
  user_.TypeInto("ShokPgmName", "Drop \"A\"");
  user_.TypeInto("ShokPgmMemo", "Z \"axis\", ");
  // A paste raises no key.
  forms::CopyToClipboard("fixture \"2\"");
  user_.Press(forms::KeyOf('V'), forms::kCtrl);
  user_.ExpectMenu("Save Program As");
  user_.ExpectFileDialog("bracket.shk");
  user_.Click("ShokPgmSav");
  const std::filesystem::path saved = host::PathOf(host::Folder::kTestProg) / "bracket.shk";
  // The rest of the test recalls this file, so there is no point in going on if it was saved
  // elsewhere.
  ASSERT_EQ(PgmPath, saved);

  user_.ExpectBox("Replace the existing program");
  // Puts the preference program on the screen first; otherwise the recalled name and memo could
  // simply be those left from typing.
  user_.Click("ShokPgmNew");
  EXPECT_EQ(user_.Text("ShokPgmMemo"), "Half sine, 30 g, 6 ms");
  EXPECT_EQ(user_.Focus(), "ShokPgmMemo");

  user_.ExpectFileDialog(saved);
  user_.Click("ShokPgmRcal");
  EXPECT_EQ(PgmName, "Drop A");
  EXPECT_EQ(PgmMemo, "Z 'axis', fixture '2'");
  EXPECT_EQ(user_.Text("ShokPgmMemo"), "Z 'axis', fixture '2'");
  EXPECT_EQ(user_.Focus(), "ShokVsysPay");
}

/// What a file dialog proposed.
struct Proposal {
  std::filesystem::path folder;
  std::string name;
};

TEST_F(ShockPrograms, SaveAsProposesADatedNameAndThenTheFileLastUsedWhileItIsThere) {
  Open();
  const std::filesystem::path programs = host::PathOf(host::Folder::kTestProg);
  Proposal proposed;
  // The dialog is answered with `file`, or cancelled when there is none.
  const auto open = [&](const char* button, const char* item, const std::filesystem::path& file) {
    // Recall opens its dialog without a menu, so it passes a null item.
    if (item) user_.ExpectMenu(item);
    // The file is copied into the handler, while the proposal is written through a reference to a
    // variable that outlives the click.
    user_.ExpectPrompt([&proposed, file](forms::Prompt& dialog) {
      proposed = {dialog.Folder(), dialog.FileName()};
      file.empty() ? dialog.Dismiss() : dialog.EnterFile(file);
    });
    user_.Click(button);
  };
  const auto now = [](const char* pattern) { return text::FormatTime(host::WallNow(), pattern); };

  // The minute can change between this reading and the click, so the check below accepts the name
  // built from either time.
  const std::string before = "Shock " + now("mm-dd-yy hhnn");
  open("ShokPgmSav", "Save Program As", programs / "plate");
  EXPECT_EQ(proposed.folder, programs);
  EXPECT_THAT(proposed.name, testing::AnyOf(before, "Shock " + now("mm-dd-yy hhnn")));
  // Saved as typed, with no extension added.
  EXPECT_EQ(PgmPath, programs / "plate");
  EXPECT_TRUE(FileExists(programs / "plate"));
  EXPECT_THAT(user_.Text("ShokPgmDate"),
              testing::MatchesRegex("[0-9]{1,2}/[0-9]{1,2}/[0-9]{2} [0-9]{1,2}:[0-9]{2}"));

  // The second pair spells out its types: deduced from nullptr they would differ from the first
  // pair's, and the list needs a single type.
  for (const auto& [button, item] : {std::pair{"ShokPgmSav", "Save Program As"},
                                     std::pair<const char*, const char*>{"ShokPgmRcal", nullptr}}) {
    // An empty path cancels the dialog, so "plate" is still the file last used when the next
    // button is tried.
    open(button, item, {});
    EXPECT_EQ(proposed.folder, programs);
    EXPECT_EQ(proposed.name, "plate");
  }
  // With the file gone the proposal is an empty name in the same folder, not a new dated one.
  std::filesystem::remove(programs / "plate");
  open("ShokPgmSav", "Save Program As", {});
  EXPECT_EQ(proposed.folder, programs);
  EXPECT_EQ(proposed.name, "");

  // The preference program has a date of its own form, and is not the file the dialogs start from.
  user_.ExpectMenu("Preferences");
  user_.ExpectBox("Save all Program data as the default settings?");
  user_.Click("ShokPgmSav");
  EXPECT_EQ(PgmPath, PreferenceFile(TestKind::kShock));
  EXPECT_THAT(user_.Text("ShokPgmDate"),
              testing::MatchesRegex("[0-9]{1,2}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{1,2}:[0-9]{2}"));
  EXPECT_EQ(user_.Focus(), "ShokPgmMemo");
  open("ShokPgmRcal", nullptr, {});
  EXPECT_EQ(proposed.name, "");
}

TEST_F(ShockPrograms, RecallShowsTheProgramsFramePulseAndShaker) {
  Open();
  const auto file = WriteProgram("long.shk", [] {
    Pulse.shape = PulseShape::kShockSpectrum;
    Pulse.peak = 10;
    Pulse.duration = 400;
    Pulse.long_frame = true;
    // Flipped so that the file differs from the preference program; an equal value would pass even
    // if recall ignored it.
    Vsys.abort_on_limit = !Vsys.abort_on_limit;
    Vsys.polarity_inverted = true;
    Vsys.name = "Long table";
    ChanTbl[1].sensitivity = 10;
  });
  // WriteProgram has put the old value back, so its opposite is what the file holds. It must be
  // worked out before the recall overwrites it.
  const bool abort = !Vsys.abort_on_limit;
  user_.ExpectFileDialog(file);
  user_.Click("ShokPgmRcal");

  // A long pulse recalled on the short frame would be shortened.
  EXPECT_TRUE(ShokFrame15);
  EXPECT_EQ(user_.Text("PulseDur"), "400.0");
  // The box does not repeat the stored peak of 10: for this spectrum pulse it shows 16.0.
  EXPECT_EQ(user_.Text("PeakAccel"), "16.0");
  EXPECT_EQ(Checked(user_, "ShokVsysAbrt"), abort);
  EXPECT_TRUE(user_.Find<forms::OptionButton>("ShokVsysPolI").Value());
  EXPECT_EQ(user_.Text("ShokCh1Sen"), "10.0");
}

TEST_F(ShockPrograms, NewAfterACalibrationRunAsksNothingAndLeavesTheFocus) {
  Open();
  user_.TypeInto("ShokPgmName", "Calibration");
  // With the flag set, New must not ask before replacing the program, so no box is expected here.
  // The flag is shared, and is cleared straight after the click.
  ShokCalRun = true;
  user_.Click("ShokPgmNew");
  ShokCalRun = false;
  EXPECT_EQ(user_.Text("ShokPgmName"), "Standard shock");
  // Not on the memo, which would take the operator's next keys while the run is shown.
  EXPECT_EQ(user_.Focus(), "ShokPgmNew");
}

// A program to store, followed by what the controls must show for it. The expected alarm state
// serves for channel 1's abort box too, and a null label is not checked.
struct StoredTest {
  const char* what;
  PulseTrigger trigger;
  bool end_by_count;
  double channel1;
  ControlMode control;
  // What the screen shows.
  const char* ch1_sensitivity;
  bool ch1_alarm;
  const char* trigger_button;
  const char* total_box;
  const char* total_label;
  const char* control_button;
};

TEST_F(ShockPrograms, ATestsProgramCopyIsShownInEveryProgramControl) {
  const StoredTest tests[] = {
      {"channel 1 off, pulses counted", PulseTrigger::kAutomatic, true, 0, ControlMode::kChannel2,
       "Off", false, "TPAutoBut", "25", "Test Pulses", "ShokCntCh2"},
      {"timed", PulseTrigger::kAutomatic, false, 100, ControlMode::kExtremal, "100.0", true,
       "TPAutoBut", "100:30:05", "Test Time", "ShokCntExt"},
      {"external trigger", PulseTrigger::kExternal, true, 50, ControlMode::kAverage, "50.0", true,
       "TPExtBut", "", nullptr, "ShokCntAvg"},
  };
  // The screen is opened once for all the programs, so a control that was not refreshed would
  // still show the program before.
  Open();
  for (const StoredTest& test : tests) {
    SCOPED_TRACE(test.what);
    const auto file = WriteProgram("copy.shk", [&] {
      PgmParm.pulse_trigger = test.trigger;
      PgmParm.end_by_count = test.end_by_count;
      PgmParm.total_pulses = 25;
      PgmParm.total_time = "100:30:05";
      PgmParm.repetition_seconds = 6;
      // Both flags are stored as set even where the sensitivity is 0; showing such a program must
      // clear them, in the boxes and in ChanTbl.
      ChanTbl[1] = {.sensitivity = test.channel1, .alarm = true, .abort = true};
      ChanTbl[2] = {.sensitivity = 10, .alarm = false, .abort = true};
      CtlChan = test.control;
      // Program is not reset between rounds, so these two settings differ from the ones on the
      // screen each time, not just in the first round.
      Vsys.abort_on_limit = !Vsys.abort_on_limit;
      Vsys.polarity_inverted = !Vsys.polarity_inverted;
      PgmMemo = "copy of " + std::string(test.what);
    });
    const bool abort = !Vsys.abort_on_limit;
    const bool inverted = !Vsys.polarity_inverted;
    // ShowShokPgm takes no file name; PgmPath tells it what to read.
    PgmPath = file;
    ASSERT_TRUE(forms::Use<ShockTest>().ShowShokPgm());

    EXPECT_EQ(user_.Text("ShokCh1Sen"), test.ch1_sensitivity);
    EXPECT_EQ(Checked(user_, "ShokCh1Alm"), test.ch1_alarm);
    EXPECT_EQ(Checked(user_, "ShokCh1Abt"), test.ch1_alarm);
    EXPECT_EQ(ChanTbl[1].alarm, test.ch1_alarm);
    EXPECT_FALSE(Checked(user_, "ShokCh2Alm"));
    EXPECT_TRUE(Checked(user_, "ShokCh2Abt"));
    EXPECT_TRUE(user_.Find<forms::OptionButton>(test.trigger_button).Value());
    EXPECT_EQ(user_.Text("TPTotPulBox"), test.total_box);
    if (test.total_label) {
      EXPECT_EQ(user_.Text("TPlbl"), test.total_label);
    }
    EXPECT_TRUE(user_.Find<forms::OptionButton>(test.control_button).Value());
    EXPECT_EQ(Checked(user_, "ShokVsysAbrt"), abort);
    EXPECT_EQ(user_.Find<forms::OptionButton>("ShokVsysPolI").Value(), inverted);
    EXPECT_EQ(Vsys.polarity_inverted, inverted);
    EXPECT_EQ(user_.Text("ShokPgmMemo"), PgmMemo);
  }
}

TEST_F(ShockPrograms, AnUnreadableTestProgramLeavesTheProgramAsItWas) {
  Open();
  const TestProgram before = Program;
  PgmPath = host::PathOf(host::Folder::kTestProg) / "broken.shk";
  // ReplaceFile gives a false value when it succeeds. The file has a single line and ends where
  // the program's data would follow.
  ASSERT_FALSE(host::ReplaceFile(PgmPath, "\"Shock\"\r\n"));
  user_.ExpectBox("Problem");
  EXPECT_FALSE(forms::Use<ShockTest>().ShowShokPgm());
  // Comparing the whole program catches a load that changed some fields before it failed.
  EXPECT_EQ(Program, before);
}

}  // namespace
}  // namespace quorvel
