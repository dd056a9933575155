/*
 * Tests how a sine test is saved, recalled, printed, cleared and exported, and what happens when
 * its files are damaged or the disk is full. Most tests begin with RunATest(), which leaves a log,
 * a trace reaching 200 Hz and two stored data sets: slot 0 from the stop and slot 1 from "Log
 * Data". They then act through the screen and compare three things: the log and trace on show, the
 * program in force, and the files of the last test or of a saved record. Boxes and menus are
 * queued on the driver, in the order they will open, before the click that opens them.
 */
#include <cstdlib>
#include <map>

#include "platform/host/files.h"
#include "tests/operator/sine/run/swept_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class SineRecords : public SweptDemo {
 protected:
  void RecallData(const char* slot) { Choose(driver_, "SrunPrtGphBut", {"Recall Data", slot}); }

  // The text goes through the clipboard, so each call replaces what was there.
  std::string PrintableLog() {
    Choose(driver_, "LogPrintBut", {"Log to Clipboard"});
    return driver_.ClipboardText();
  }

  /// Of the program in force, with `change` made to a copy.
  static std::string ProgramFile(void (*change)(TestProgram&) = [](TestProgram&) {}) {
    TestProgram program = Program;
    change(program);
    return FormatRecordProgram(TestKind::kSine, program, {});
  }

  /// What is on the disk of a record, by file.
  static std::map<std::filesystem::path, std::string> FilesOf(const RecordFiles& record) {
    // The whole folder of the log is read, and an unreadable file counts as empty. Comparing two
    // of these maps therefore shows files added, removed or changed.
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(record.log.parent_path())) {
      files[entry.path()] = host::ReadFile(entry.path()).value_or("");
    }
    return files;
  }

  // Reads the disk rather than the screen, and gives the slots in use in rising order, slot 0
  // included.
  static std::vector<int> StoredSlots(const RecordFiles& record) {
    const SineDataSets sets = ReadSineDataSets(record);
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!sets[slot].IsFree()) slots.push_back(slot);
    }
    return slots;
  }
};

TEST_F(SineRecords, ASavedTestRecallsWithTheSameLogAndTracesAndGoesOn) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  EXPECT_THAT(Log(),
              ContainsRegex("Man. Sht Dn.*Mark Log.*Log Data  1.*At Full Test.*Servo Start"));
  const std::string log = Log();
  const std::string printable = PrintableLog();
  const std::string full_test_time = driver_.Text("SrunFullTstTime");
  // A copy, since the recall below fills SinPlot anew.
  const SinePlot plot = SinPlot;
  driver_.Click("SrunTstAnoBut");
  driver_.Type("Axis \"Z\"\nsecond line");
  SaveAs(driver_, kSineRecords, "Data");
  ASSERT_TRUE(Exit());

  // Name, sensitivity, units and profile are all changed before the recall, so whatever it failed
  // to restore would show.
  PgmName = "Another";
  ChanTbl[1].sensitivity = 50;
  Vsys.units = Units::kMetric;
  SetProfile({{500, 2}, {900, 2}});
  ASSERT_TRUE(PressTest());
  RecallSineTest(driver_, "Data");

  EXPECT_EQ(Log(), log);
  EXPECT_EQ(PrintableLog(), printable);
  EXPECT_EQ(driver_.Text("SrunFullTstTime"), full_test_time);
  // Double quotes come back as single ones, and the line break as a carriage return and line feed.
  EXPECT_EQ(driver_.Text("SrunBigAnno"), "Axis 'Z'\r\nsecond line");
  EXPECT_THAT(HdrText, testing::StartsWith("Bracket"));
  for (int point = kFirstPlotPoint; point <= kLastPlotPoint; ++point) {
    ASSERT_NEAR(SinPlot[point].frequency, plot[point].frequency, 0.001) << point;
    ASSERT_NEAR(SinPlot[point].control, plot[point].control, 0.00011) << point;
  }
  EXPECT_TRUE(Traced(40) && Traced(200));

  RecallData("Data Set 1");
  EXPECT_NEAR(Frequency(), 80, 1);
  EXPECT_NEAR(Reading("SrunAccelMeter"), 2, 0.1);
  EXPECT_TRUE(Traced(40));
  // Data set 1 was logged at about 80 Hz, before the sweep had reached 200, so its trace ends
  // short of that of the stop.
  EXPECT_FALSE(Traced(200));

  // It goes on as the last test, with its own log and data sets.
  driver_.Click("SrunServoCntBut");
  // The recalled log already holds one "At Full Test"; the second shows that the continued run got
  // there.
  ASSERT_TRUE(WaitForLog("At Full Test", 2));
  Choose(driver_, "SrunPrtGphBut", {"Log Data"});
  ASSERT_TRUE(Stop());
  EXPECT_THAT(PrintableLog(), testing::StartsWith(printable));
  // The new data set takes the next free slot, 2, and the recalled sets in 0 and 1 stay.
  EXPECT_THAT(StoredSlots(kSineRecords.LastTest()), ElementsAre(0, 1, 2));
  EXPECT_EQ(DatSetDate, "") << "Live data must not carry the date of the recalled set.";

  driver_.ExpectBox("This test not saved, save now?", "No");
  ASSERT_TRUE(Exit());
  // The recalled program reaches the editor too: 100 mV/g in place of the 50 set before the
  // recall.
  EXPECT_EQ(Reading("SpgmCh1Sen"), 100);
}

TEST_F(SineRecords, ThePrintedLogOfARunBeginsWithItsProgramMemoAndShaker) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  const std::filesystem::path pdf = support::Sandbox() / "sine_log.pdf";
  driver_.ExpectMenu("Print Test Log");
  driver_.ExpectPrintDialog(pdf);
  driver_.Click("LogPrintBut");
  const std::vector<std::string> pages = forms::PdfPages(pdf);
  ASSERT_FALSE(pages.empty());
  const std::string& first = pages.front();
  // What stands before the first column heading is the header of the log.
  const size_t columns = first.find("Cntl");
  ASSERT_NE(columns, std::string::npos) << first;
  for (const std::string& named : {PgmName, PgmMemo, Vsys.name}) {
    // An empty name would be found at position 0 and pass without proving anything. A name missing
    // from the page gives npos, the largest size_t, and fails the comparison.
    ASSERT_FALSE(named.empty());
    EXPECT_LT(first.find(named), columns) << named << " in\n" << first;
  }
  // Set this variable to keep the page for a look. Its value is the path of the copy itself, and a
  // file already there is replaced.
  if (const char* folder = std::getenv("SINE_LOG_PDF")) {
    std::filesystem::copy_file(pdf, folder, std::filesystem::copy_options::overwrite_existing);
  }
}

TEST_F(SineRecords, TheLastTestSurvivesEnteringAgainAndTheWarningOfItsOwnRecall) {
  // With the folder gone, the last test found later can only be the one run here.
  std::filesystem::remove_all(host::PathOf(host::Folder::kLastTest));
  SetRunTime("00:10:00");
  ASSERT_NO_FATAL_FAILURE(RunATest());
  const std::string log = Log();
  const std::string remaining = driver_.Text("SrunTmRemTimer");
  driver_.ExpectBox("This test not saved, save now?", "No");
  ASSERT_TRUE(Exit());

  SetRunTime("00:20:00");
  ASSERT_TRUE(PressTest());
  // A run time of 20 minutes and a complete reset move the timer away from `remaining`, so the
  // recall has to restore it.
  Choose(driver_, "SrunTimerResetBut", {"Complete Reset"});
  // Here the data to be cleared is the very test being recalled, which must still come back whole.
  Choose(driver_, "LogRecallBut", {"Last Test", "Clear Log and All Last Test Data"});
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(driver_.Text("SrunTmRemTimer"), remaining);
  EXPECT_TRUE(Traced(200));
  EXPECT_THAT(StoredSlots(kSineRecords.LastTest()), ElementsAre(0, 1));
}

TEST_F(SineRecords, ATenthDataSetOverwritesOnlyTheOneChosen) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // Fills slots 1 to 9 while the sweep is still near 20 Hz.
  for (int slot = 1; slot <= 9; ++slot) Choose(driver_, "SrunPrtGphBut", {"Log Data"});
  // In 15 seconds the sweep climbs to about 40 Hz, so the stored frequency tells an overwritten
  // slot from an old one.
  forms::Wait(15s);
  driver_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("[Print Graph Now]", "[Graph to Clipboard]", "Log Data", "Cancel"));
    menu.Choose("Log Data");
  });
  // The handler above answers the first menu with "Log Data"; this choice answers the next one,
  // which asks for the slot to give up.
  Choose(driver_, "SrunPrtGphBut", {"Data Set 4"});

  const SineDataSets sets = ReadSineDataSets(kSineRecords.LastTest());
  for (int slot = 1; slot <= 9; ++slot) EXPECT_NEAR(sets[slot].frequency, slot == 4 ? 40 : 20, 2);
}

TEST_F(SineRecords, AFreeSlotLeavesAFrequencyAndAPlotThatTheNextRunCanUse) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  // Slot 7 was never stored. Recalling it empties the plot and shows 20 Hz, and the next run must
  // be able to trace from there.
  RecallData("Data Set 7");
  EXPECT_EQ(Frequency(), 20);
  EXPECT_FALSE(Traced(40));

  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(SweepTo(60));
  EXPECT_TRUE(Traced(40));
  // The trace must also survive a change of graph size.
  driver_.Click("SrunBigGph");
  EXPECT_TRUE(Traced(40));
}

TEST_F(SineRecords, ClearErasesOnlyWhatWasAskedFor) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  driver_.ExpectMenu("Save This Test Before Clearing");
  driver_.ExpectFileDialog(host::PathOf(host::Folder::kSineData) / "Before");
  driver_.Click("LogClearBut");
  EXPECT_THAT(StoredSlots(SavedAs(kSineRecords, "Before")), ElementsAre(0, 1));

  driver_.Click("SrunTstAnoBut");
  driver_.Type("note");
  // While the annotation is open, this button clears only the note and opens no menu; the log is
  // untouched.
  driver_.Click("LogClearBut");
  EXPECT_EQ(driver_.Text("SrunBigAnno"), "");
  driver_.Click("SrunTstAnoBut");
  EXPECT_THAT(Log(), HasSubstr("Mark Log"));

  Choose(driver_, "LogClearBut", {"Clear Log and All Last Test Data"});
  EXPECT_THAT(Log(), Not(HasSubstr("Mark Log")));
  EXPECT_EQ(driver_.Text("SrunFullTstTime"), "00:00:00");
  EXPECT_THAT(StoredSlots(kSineRecords.LastTest()), ElementsAre());
}

TEST_F(SineRecords, ADamagedRecordNeverShowsAnotherTestUnderItsName) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  SaveAs(driver_, kSineRecords, "Damaged");
  const RecordFiles record = SavedAs(kSineRecords, "Damaged");

  std::filesystem::remove(kSineRecords.LastTest().log);
  driver_.ExpectMenu("Last Test");
  // Cancel at the warning neither saves nor clears. The missing log is then reported, and the
  // trace on screen stays.
  driver_.ExpectMenu("Cancel");
  driver_.ExpectBox("Test file not found");
  driver_.Click("LogRecallBut");
  EXPECT_TRUE(Traced(200));

  // Kept to repair the record after the refused programs, and to show that none of them changed
  // the log or the program in force.
  const std::string whole_program = host::ReadFile(record.program).value_or("");
  const std::string log = Log();
  const std::string in_force = ProgramFile();
  for (const std::string& program :
       {std::string("cut"), ProgramFile([](auto& bad) { bad.break_points = {}; }),
        ProgramFile([](auto& bad) { bad.break_points[0].frequency = 0.5; }),
        ProgramFile([](auto& bad) { bad.break_points[1].level = -4; }),
        ProgramFile([](auto& bad) { bad.settings.sweep_rate = 0; }),
        ProgramFile([](auto& bad) { bad.settings.sweep_rate = 60; })}) {
    ASSERT_FALSE(host::ReplaceFile(record.program, program));
    // The operator agrees to the clearing, yet a refused program must clear nothing: trace, log,
    // program and both data sets are checked after each attempt.
    ExpectRecallOf(driver_, "Damaged", "Clear Log and All Last Test Data");
    driver_.ExpectBox("Problem reading the sine program file");
    driver_.Click("LogRecallBut");
    EXPECT_TRUE(Traced(200));
    EXPECT_EQ(Log(), log);
    EXPECT_EQ(ProgramFile(), in_force);
    EXPECT_THAT(StoredSlots(kSineRecords.LastTest()), ElementsAre(0, 1));
  }

  ASSERT_FALSE(host::ReplaceFile(record.program, whole_program));
  const std::map<std::filesystem::path, std::string> whole = FilesOf(record);
  const std::string& last_stop = whole.at(record.DataSet(0));
  // Start of the second field. In "a,b,c" the first comma is at 1, so the field starts at 2 and
  // runs to the comma at 3; the replacement gives "a, garbled,c".
  const size_t level = last_stop.find(',') + 1;
  std::vector<std::filesystem::path> sets;
  // Free slots have files as well, as the removal below asserts for each of them.
  for (int slot = 0; slot < kSlotCount; ++slot) sets.push_back(record.DataSet(slot));
  const struct {
    std::vector<std::filesystem::path> files;
    std::optional<std::string> damaged;  ///< Nothing: the files are gone.
    const char* missing;
    // Whether the trace of the stop still reaches 200 Hz, and whether data set 1 still shows 40
    // Hz. One garbled field costs the set its mention in the box but not its trace.
    bool last_stop_kept, first_set_kept;
  } cases[] = {
      // A level that a stray program has written over.
      {{record.DataSet(0)},
       std::string(last_stop).replace(level, last_stop.find(',', level) - level, " garbled"),
       "data set 0",
       true,
       true},
      // One deleted: the sets after it are still there to be shown.
      {{record.DataSet(0)}, std::nullopt, "data set 0", false, true},
      // A copy that took only the log and the program: the slots that were never stored lost
      // nothing, and are not named.
      {sets, std::nullopt, "data sets 0 and 1", false, false},
  };
  for (const auto& [files, damaged, missing, last_stop_kept, first_set_kept] : cases) {
    SCOPED_TRACE(missing);
    // Each case starts from the whole record, so damage does not add up from one to the next.
    for (const auto& [file, contents] : whole) ASSERT_FALSE(host::ReplaceFile(file, contents));
    for (const auto& file : files) {
      if (damaged) {
        ASSERT_FALSE(host::ReplaceFile(file, *damaged));
      } else {
        ASSERT_TRUE(std::filesystem::remove(file));
      }
    }
    // The rest is shown, the operator is told, and is asked before the loss is saved for good.
    ExpectRecallOf(driver_, "Damaged", "Clear Log and All Last Test Data");
    driver_.ExpectBox(std::string("Could not be read: ") + missing + ".");
    driver_.Click("LogRecallBut");
    EXPECT_EQ(Traced(200), last_stop_kept);
    RecallData("Data Set 1");
    EXPECT_EQ(Traced(40), first_set_kept);

    const std::map<std::filesystem::path, std::string> damaged_files = FilesOf(record);
    driver_.ExpectBox(std::string("This test was recalled without ") + missing + ".", "Cancel");
    driver_.Click("LogSaveBut");
    // Cancelling the save must leave the folder as it was, without writing the loss into the
    // record.
    EXPECT_EQ(FilesOf(record), damaged_files);
  }
  for (const auto& [file, contents] : whole) ASSERT_FALSE(host::ReplaceFile(file, contents));

  // A log cut off inside an opening quote, together with a missing data set 0.
  ASSERT_FALSE(host::ReplaceFile(record.log, "\"cut"));
  std::filesystem::remove(record.DataSet(0));
  // What is left is recalled, and the operator is told what is not.
  ExpectRecallOf(driver_, "Damaged");
  driver_.ExpectBox("Could not be read: the printed log, the shown log, the full test time");
  driver_.Click("LogRecallBut");
  EXPECT_THAT(Log(), Not(HasSubstr("Mark Log")));
  EXPECT_FALSE(Traced(200));
  EXPECT_TRUE(StartToFullTest());
}

TEST_F(SineRecords, ARecalledProgramIsCorrectedAsTestWouldCorrectIt) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  SaveAs(driver_, kSineRecords, "Edited");
  const RecordFiles record = SavedAs(kSineRecords, "Edited");
  // The first break point may have moved since the rate was entered; no entry makes a log sweep
  // of more than 10 oct/min, so only a linear one can come back too fast.
  ASSERT_FALSE(host::ReplaceFile(record.program, ProgramFile([](TestProgram& program) {
                                   program.settings.sweep_mode = SwpMode::kLinear;
                                   program.settings.sweep_rate = 60;
                                   program.control = ControlMode::kAverage;
                                   program.channels[2].sensitivity = 0;
                                 })));

  ExpectRecallOf(driver_, "Edited", "Clear Log and All Last Test Data");
  driver_.ExpectBox("in excess of 10 oct");
  driver_.Click("LogRecallBut");
  // At 20 Hz, 10 oct/min is 20 × ln 2 × 10 / 60 = 2.31 Hz/s. The corrected rate of 0.11 × 20 = 2.2
  // stays just below it.
  EXPECT_NEAR(Reading("SrunSweepRate"), 0.11 * 20, 0.001);
  EXPECT_EQ(CtlChan, ControlMode::kChannel1) << "An average with a dead channel doubles the level.";
  EXPECT_TRUE(Traced(200));
  // This program was corrected and accepted, so the clearing chosen at the warning did take place,
  // unlike after a refused one.
  EXPECT_THAT(StoredSlots(kSineRecords.LastTest()), ElementsAre());
  EXPECT_TRUE(StartToFullTest());
}

TEST_F(SineRecords, EnteringSineAgainProposesAFreshNameForTheFirstSave) {
  const auto proposed_name = [this] {
    std::string name;
    driver_.ExpectPrompt([&name](forms::Prompt& dialog) {
      name = dialog.FileName();
      // The dialog is dismissed, so asking for the name saves nothing.
      dialog.Dismiss();
    });
    driver_.Click("LogSaveBut");
    return name;
  };
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, kSineRecords, "Data");
  EXPECT_EQ(proposed_name(), "Data.sdt") << "The same visit goes on with the same test.";
  ASSERT_TRUE(Exit());

  // Leaving the editor for the first screen and coming back is what ends the visit; leaving the
  // run screen alone does not.
  driver_.Click("SpgmExitBut");
  driver_.Click("IntroSinBut");
  ASSERT_TRUE(PressTest());
  // Otherwise another day's test is proposed the name of the last one saved.
  EXPECT_THAT(proposed_name(), testing::StartsWith("SineTest "));
}

TEST_F(SineRecords, AFullDiskIsReportedOnceAfterTheRunAndLosesNothing) {
  SetRunTime("00:00:30");
  ASSERT_TRUE(PressTest());
  {
    const support::FullDisk full;
    ASSERT_TRUE(StartToFullTest());
    Choose(driver_, "SrunPrtGphBut", {"Log Data"});
    driver_.ExpectPrompt([this](forms::Prompt& box) {
      EXPECT_THAT(box.Text(), HasSubstr("Last Test not kept up to date"));
      // The box may open only after the 30-second run has ended by its timer, not in the middle of
      // it.
      EXPECT_EQ(TimesLogged("Timer Shutdn"), 1);
      box.Choose("OK");
    });
    // Longer than the run time, so that the shutdown and its box fall within the wait.
    forms::Wait(40s);

    driver_.ExpectFileDialog(host::PathOf(host::Folder::kSineData) / "Rescued");
    driver_.ExpectBox("Test not saved");
    driver_.Click("LogSaveBut");
  }
  // The failed save does not count as one, so leaving still asks. With the disk free again, both
  // data sets are written from memory.
  driver_.ExpectBox("This test not saved, save now?", "Yes");
  driver_.ExpectFileDialog(host::PathOf(host::Folder::kSineData) / "Rescued");
  ASSERT_TRUE(Exit());
  EXPECT_THAT(StoredSlots(SavedAs(kSineRecords, "Rescued")), ElementsAre(0, 1));
}

}  // namespace
}  // namespace quorvel
