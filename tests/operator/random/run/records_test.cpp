/*
 * Runs random tests on the demo input, then saves, recalls, clears and damages their records,
 * comparing what the screen shows with what the files hold. A record is a log, a program and
 * numbered data sets: slot 0 belongs to the last stop, the others to sets that the operator
 * stores. The last test has a record of its own, which a recalled test takes over when it runs on.
 * Menus, boxes and file dialogs have to be announced to the driver before the click that opens
 * them.
 */
#include "operator/common/access_rights.h"
#include "operator/common/program_format.h"
#include "operator/graphs/run/run_graphs.h"
#include "operator/random/records/record.h"
#include "platform/host/files.h"
#include "tests/operator/random/run/record_actions.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class Records : public DemoRun {
 protected:
  void SetUp() override {
    DemoRun::SetUp();
    // The big graph shows control and channel 2, so comparing its pixels compares the spectra of
    // both.
    GphTbl[kRandomBigGraph].trace1 = DataSrc::kControl;
    GphTbl[kRandomBigGraph].trace2 = DataSrc::kChannel2;
  }

  void StoreData() { Choose(driver_, "RrunPrtGphBut", {"Log Data"}); }
  void RecallData(const char* slot) { Choose(driver_, "RrunPrtGphBut", {"Recall Data", slot}); }
  void RecallLast() { Choose(driver_, "LogRecallBut", {"Last Test"}); }

  /// A minute of full test, with one data set and a mark.
  void RunATest() {
    ASSERT_TRUE(PressTest());
    ASSERT_TRUE(StartToFullTest());
    forms::Wait(30s);
    // This set goes to slot 1; the stop below adds slot 0, so a finished RunATest leaves slots 0
    // and 1 stored.
    StoreData();
    driver_.Click("LogMarkBut");
    forms::Wait(30s);
    ASSERT_TRUE(Stop());
  }

  void ExitUnsaved() {
    // A test that has run and not been saved makes Exit ask first, so the box is announced before
    // it.
    driver_.ExpectBox("This test not saved, save now?", "No");
    ASSERT_TRUE(Exit());
  }

  // Reads the files and not the screen's memory, and gives the slots in ascending order, which the
  // ElementsAre checks rely on.
  static std::vector<int> StoredSlots(const RecordFiles& record) {
    const DataSets sets = ReadDataSets(record);
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (sets[slot].stored) slots.push_back(slot);
    }
    return slots;
  }
};

TEST_F(Records, ASavedTestRecallsWithTheSameLogSpectraAndLevels) {
  // The quotation mark is there on purpose: it comes back from the record as an apostrophe, so the
  // log is compared only up to the program's name and the name separately.
  PgmName = "3\" bracket";
  ASSERT_NO_FATAL_FAILURE(RunATest());
  // The log runs newest first: the stop stands at the front, with its own data set 0 next to it,
  // and the start comes last.
  EXPECT_THAT(Log(), ContainsRegex("Manual Stop.*Log Data  0.*Mark Log.*Log Data  1.*Start Test"));
  const std::string lines = Log().substr(0, Log().find("3\""));
  const std::string full_test_time = driver_.Text("RrunFullTstTime");
  const std::array levels{DatCtlGrms, DatCh1Grms, DatCh2Grms};
  EXPECT_NEAR(DatCtlGrms, kProfileGrms, 0.4);

  // Below the stamp that only a stored set carries.
  const auto traces = [this] {
    const forms::Snapshot graph = driver_.Pixels("RrunBigGph");
    std::vector<forms::Color> pixels;
    for (double y = 600; y < 8500; y += 12) {
      for (double x = 0; x < 7800; x += 12) pixels.push_back(graph.At({x, y}));
    }
    return pixels;
  };
  driver_.Click("RrunBigGph");
  const auto at_the_stop = traces();
  RecallData("Data Set 1");
  const forms::Snapshot first_set = driver_.Pixels("RrunBigGph");
  // Set 1 was taken halfway through the run, so its traces must differ from those at the stop.
  // This also proves that the pixel comparison can tell two sets apart.
  EXPECT_TRUE(traces() != at_the_stop);
  EXPECT_FALSE(Works("RrunResumeBut"));

  driver_.Click("RrunTstAnoBut");
  driver_.Type("Axis \"Z\"\nsecond line");
  SaveAs(driver_, "Bracket");
  ASSERT_TRUE(Exit());

  // A second test with another name and profile replaces the last test on the disk and in memory,
  // so nothing of the first can be left over to pass for a recall.
  PgmName = "Another";
  BkptTbl[2].level = BkptTbl[3].level = 0.01F;
  ASSERT_NO_FATAL_FAILURE(RunATest());
  AcsOk[AcsItem::kAccessManagement] = false;
  // The rights belong to whoever is working now. They are kept whole here and compared after the
  // recall, which must not change them.
  const Rights rights = AcsOk;
  RecallSaved(driver_, "Bracket");

  EXPECT_THAT(Log(), testing::StartsWith(lines + "3' bracket"));
  EXPECT_EQ(driver_.Text("RrunFullTstTime"), full_test_time);
  EXPECT_EQ(driver_.Text("RrunBigAnno"), "Axis 'Z'\r\nsecond line");
  EXPECT_NEAR(Reading("RrunCtlRef"), kProfileGrms, 0.01);
  // Compared for equality, without a tolerance: the levels must survive the way through the file
  // unrounded.
  EXPECT_EQ((std::array{DatCtlGrms, DatCh1Grms, DatCh2Grms}), levels);
  EXPECT_TRUE(traces() == at_the_stop);
  RecallData("Data Set 1");
  EXPECT_TRUE(driver_.Pixels("RrunBigGph") == first_set);
  EXPECT_EQ(AcsOk, rights);

  // It goes on as the last test, with its own data sets.
  ASSERT_TRUE(Works("RrunStartSrcBut"));
  ASSERT_TRUE(StartToFullTest());
  // The recalled test already owns set 1, so the next one stored is number 2, and set 1 must be in
  // the last test's record just as it was saved.
  StoreData();
  EXPECT_THAT(Log(), ContainsRegex("Log Data  2.*Start Test.*Log Data  1"));
  EXPECT_TRUE(ReadDataSets(kRandomRecords.LastTest())[1] ==
              ReadDataSets(kRandomRecords.Of(SavedLog("Bracket")))[1]);
  EXPECT_EQ(DatSetDate, "") << "Live data must not carry the date of the recalled set.";
}

TEST_F(Records, TheLastTestSurvivesEnteringTheScreenAgain) {
  SetRunTime("00:10:00");
  ASSERT_NO_FATAL_FAILURE(RunATest());
  const float level = DatCtlGrms;
  const std::string remaining = driver_.Text("RrunTmRemTimer");
  ASSERT_NO_FATAL_FAILURE(ExitUnsaved());

  // The new run time differs from that of the recorded test, so the remaining time and the
  // editor's 00:10:00 below can only come from the recall.
  SetRunTime("00:20:00");
  ASSERT_TRUE(PressTest());
  EXPECT_THAT(Log(), Not(HasSubstr("Mark Log")));
  Choose(driver_, "RrunPrtGphBut", {"Recall Data", "Cancel"});
  RecallLast();
  EXPECT_THAT(Log(), HasSubstr("Mark Log"));
  EXPECT_EQ(DatCtlGrms, level);
  EXPECT_EQ(driver_.Text("RrunTmRemTimer"), remaining);

  ASSERT_TRUE(Exit());
  EXPECT_EQ(driver_.Text("RpgmScdTrT"), "00:10:00");
}

TEST_F(Records, ACrashLeavesTheRunningTestOnTheDisk) {
  PgmName = "Running";
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(WaitForLog("At Full Test"));
  const RecordFiles last = kRandomRecords.LastTest();
  EXPECT_THAT(host::ReadFile(last.log).value_or(""), HasSubstr("At Full Test"));
  EXPECT_THAT(host::ReadFile(last.program).value_or(""), HasSubstr("Running"));
  EXPECT_THAT(StoredSlots(last), ElementsAre());

  // Within five minutes at full test the slot of the last stop is filled although nothing has
  // stopped, and without a log entry, so a crash loses only the time since.
  forms::Wait(5min + 2s);
  EXPECT_THAT(StoredSlots(last), ElementsAre(kLastStopSlot));
  EXPECT_THAT(Log(), Not(HasSubstr("Log Data")));
}

TEST_F(Records, ATenthDataSetOverwritesOnlyTheOneChosen) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // Fills slots 1 to 9. Slot 0 is the last stop's, so the next set finds no free slot and has to
  // ask which one to overwrite.
  for (int slot = 1; slot <= 9; ++slot) StoreData();
  const DataSets nine = ReadDataSets(kRandomRecords.LastTest());
  // Lets the measurement move on, so that the set stored next differs from the one it replaces.
  forms::Wait(3s);

  driver_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                ElementsAre("[Print Graph Now]", "[Graph to Clipboard]", "Log Data", "Cancel"));
    menu.Choose("Log Data");
  });
  // Leaving the slot menu without a choice must store nothing; only the second attempt, which
  // names set 4, may write.
  driver_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(), testing::Contains("[Last Stop 0]"));
    menu.Dismiss();
  });
  driver_.Click("RrunPrtGphBut");
  Choose(driver_, "RrunPrtGphBut", {"Log Data", "Data Set 4"});

  const DataSets after = ReadDataSets(kRandomRecords.LastTest());
  // One comparison covers both directions: slot 4 must have changed, and each other slot must be
  // equal to what it was.
  for (int slot = 0; slot < kSlotCount; ++slot) EXPECT_EQ(after[slot] == nine[slot], slot != 4);
}

TEST_F(Records, ADataSetCannotBeRecalledIntoARunThatBeganBehindTheMenu) {
  SetRunTime("00:10:00");
  PgmParm.cycling = true;
  // With 30 s on and 30 s off the next cycle starts by itself soon after the first has ended,
  // which leaves time to open the menu in the pause.
  PgmParm.on_time = PgmParm.off_time = "00:00:30";
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(WaitForLog("T. Cycle Off", 1, 40s));
  ASSERT_TRUE(WaitForEndOfStop());

  driver_.ExpectMenu("Recall Data");
  driver_.ExpectPrompt([this](forms::Prompt& menu) {
    // The menu was opened during the pause and is answered only when the next cycle is at full
    // level, so the choice is out of date by then.
    EXPECT_TRUE(WaitForStatus("At Full Test", 60s));
    menu.Choose("Data Set 1");
  });
  driver_.Click("RrunPrtGphBut");
  // The level is still the live one, and the second end of a cycle shows that the run was not
  // disturbed.
  EXPECT_NEAR(DatCtlGrms, kProfileGrms, 1.5);
  EXPECT_TRUE(WaitForLog("T. Cycle Off", 2, 40s));
}

TEST_F(Records, ClearErasesOnlyWhatWasAskedFor) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  Choose(driver_, "LogClearBut", {""});
  driver_.ExpectMenu("Save This Test Before Clearing");
  driver_.ExpectFileDialog(host::PathOf(host::Folder::kRanData) / "Before");
  driver_.Click("LogClearBut");
  EXPECT_THAT(StoredSlots(kRandomRecords.Of(SavedLog("Before"))), ElementsAre(0, 1));

  driver_.Click("RrunDDispBut");
  driver_.Click("RrunTstAnoBut");
  driver_.Type("upper");
  driver_.TypeInto("RrunLwrAnno", "lower");
  Choose(driver_, "LogClearBut", {"Upper Graph"});
  // Joining both texts checks two things at once: the upper note is gone and the lower one is
  // still there.
  EXPECT_EQ(driver_.Text("RrunUprAnno") + driver_.Text("RrunLwrAnno"), "lower");
  driver_.Click("RrunTstAnoBut");
  EXPECT_THAT(Log(), HasSubstr("Mark Log"));

  Choose(driver_, "LogClearBut", {"Clear Log and All Last Test Data"});
  EXPECT_THAT(Log(), Not(HasSubstr("Mark Log")));
  EXPECT_EQ(driver_.Text("RrunFullTstTime"), "00:00:00");
  EXPECT_EQ(DatCtlGrms, 0);
  EXPECT_THAT(StoredSlots(kRandomRecords.LastTest()), ElementsAre());

  // The servo must not take the cleared spectra for a level that is too low.
  driver_.Click("RrunResumeBut");
  // The wait is meant to run out: at no check in the 30 s may channel 1 rise above 1.25 times the
  // profile.
  EXPECT_FALSE(WaitFor([] { return DatCh1Grms > 1.25 * kProfileGrms; }, 30s));
  EXPECT_EQ(Status(), "At Full Test");
}

TEST_F(Records, ARecordWithoutItsLogOrAUsableProgramIsNotRecalledAtAll) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  SaveAs(driver_, "Damaged");
  const RecordFiles record = kRandomRecords.Of(SavedLog("Damaged"));
  // A copy of the loaded program without break points: its file can be read, but there is no
  // profile in it to run.
  TestProgram without_profile = Program;
  without_profile.break_points = {};
  ASSERT_TRUE(Exit());
  PgmName = "Present";
  ASSERT_TRUE(PressTest());

  // The caller announces the menu and any file dialog first and the lambda adds the box, in the
  // order they appear. Name, reference, log, date and start source together show that nothing of
  // the refused record got in.
  const auto expect_refusal = [this](const char* message) {
    driver_.ExpectBox(message);
    driver_.Click("LogRecallBut");
    EXPECT_EQ(PgmName, "Present");
    EXPECT_NEAR(Reading("RrunCtlRef"), kProfileGrms, 0.01);
    EXPECT_THAT(Log(), Not(HasSubstr("Mark Log")));
    EXPECT_EQ(DatSetDate, "");
    EXPECT_FALSE(Works("RrunStartSrcBut"));
  };
  for (const std::string& program :
       {std::string("cut"), FormatRecordProgram(TestKind::kRandom, without_profile, {})}) {
    // ReplaceFile returns an error, so false means that the file was written.
    ASSERT_FALSE(host::ReplaceFile(record.program, program));
    driver_.ExpectMenu("Saved Test");
    driver_.ExpectFileDialog(record.log);
    expect_refusal("Problem reading the Random program file");
  }
  ASSERT_TRUE(std::filesystem::remove(kRandomRecords.LastTest().log));
  driver_.ExpectMenu("Last Test");
  expect_refusal("Sorry, Test file not found");
  EXPECT_TRUE(StartToFullTest());
}

TEST_F(Records, ADamagedTestIsRecalledAsFarAsItCanBeReadAndSaysWhatIsMissing) {
  ASSERT_NO_FATAL_FAILURE(RunATest());
  SaveAs(driver_, "Torn");
  const RecordFiles record = kRandomRecords.Of(SavedLog("Torn"));
  const std::string log = host::ReadFile(record.log).value();
  std::vector<std::filesystem::path> sets;
  std::vector<std::string> stored;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Every slot has a file, even one that was never stored, so the contents of all of them are
    // kept for putting the record back together.
    sets.push_back(record.DataSet(slot));
    stored.push_back(host::ReadFile(sets.back()).value());
  }
  const std::string& first_set = stored[1];
  ASSERT_TRUE(Exit());

  const struct {
    std::vector<std::filesystem::path> files;
    std::optional<std::string> damaged;  ///< Nothing: the files are gone.
    const char* missing;
    bool log_kept, set_kept;
  } cases[] = {
      // A transfer cut short inside the printed log: its oldest lines are what is left of the log.
      {{record.log},
       log.substr(0, log.size() / 2),
       "the end of the printed log, the shown log, the full test time, the number of the next "
       "data set and the graph notes of its log",
       false,
       true},
      // A data set that a stray program has written over.
      {{record.DataSet(1)},
       "\x01\x7f garbled,,\r\n" + first_set.substr(40),
       "data set 1",
       true,
       false},
      // One cut short: its level and its first lines are what is left.
      {{record.DataSet(1)}, first_set.substr(0, first_set.size() / 2), "data set 1", true, true},
      // One deleted.
      {{record.DataSet(1)}, std::nullopt, "data set 1", true, false},
      // A copy that took only the log and the program: the slots that were never stored lost
      // nothing, and are not named.
      {sets, std::nullopt, "data sets 0 and 1", true, false},
  };
  for (const auto& [files, damaged, missing, log_kept, set_kept] : cases) {
    SCOPED_TRACE(missing);
    // Each case starts from the whole record, because the one before has damaged or deleted some
    // of its files.
    ASSERT_FALSE(host::ReplaceFile(record.log, log));
    for (int slot = 0; slot < kSlotCount; ++slot) {
      ASSERT_FALSE(host::ReplaceFile(sets[slot], stored[slot]));
    }
    for (const auto& file : files) {
      if (damaged) {
        ASSERT_FALSE(host::ReplaceFile(file, *damaged));
      } else {
        ASSERT_TRUE(std::filesystem::remove(file));
      }
    }
    ASSERT_TRUE(PressTest());
    driver_.ExpectMenu("Saved Test");
    driver_.ExpectFileDialog(record.log);
    driver_.ExpectBox(std::string("Could not be read: ") + missing + ".");
    driver_.Click("LogRecallBut");
    EXPECT_EQ(Log().find("Mark Log") != std::string::npos, log_kept);
    EXPECT_EQ(driver_.Text("RrunFullTstTime") != "00:00:00", log_kept);
    Choose(driver_, "LogPrintBut", {"Log to Clipboard"});
    // The printed log keeps its oldest lines even when half the file is gone, so the start is
    // still found where the mark is not.
    EXPECT_THAT(driver_.ClipboardText(), HasSubstr("Start Test"));
    RecallData("Data Set 1");
    EXPECT_EQ(DatCtlGrms > 0, set_kept);

    // Saving it again would make the loss for good, so the operator decides.
    std::vector<std::optional<std::string>> before;
    // A deleted file is held as nothing, so the comparison after Cancel also shows that no missing
    // file has been created.
    for (const auto& file : files) before.push_back(host::ReadFile(file));
    driver_.ExpectBox(std::string("This test was recalled without ") + missing + ".", "Cancel");
    driver_.Click("LogSaveBut");
    for (size_t at = 0; at < files.size(); ++at) EXPECT_EQ(host::ReadFile(files[at]), before[at]);
    ASSERT_TRUE(Exit());
  }
}

TEST_F(Records, ARecalledDriveOutlastsExitButNoChangeOfProgram) {
  // A stored drive with a peak that the profile does not have.
  constexpr int kPeak = 100;
  const auto program_file = support::Sandbox() / "same.pgm";
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, "Peak");
  DataSet set{.stored = true};
  set.drive.fill(1);
  set.drive[kPeak] = 100;
  ASSERT_FALSE(host::ReplaceFile(kRandomRecords.Of(SavedLog("Peak")).DataSet(kLastStopSlot),
                                 FormatDataSet(set, LineDf, DataSetLayout::kSaved)));

  const struct {
    const char* name;
    std::function<void()> in_editor;
    bool outlasts;
  } cases[] = {
      {"untouched", [] {}, true},
      {"edited", [] { BkptTbl[2].level = BkptTbl[3].level = 0.02F; }, false},
      {"replaced",
       [&] {
         // The file holds the very program that is loaded. Recalling it in the editor still counts
         // as a change, so the drive is given up although no value differs.
         ASSERT_FALSE(host::ReplaceFile(program_file, FormatProgram(TestKind::kRandom, Program)));
         driver_.ExpectFileDialog(program_file);
         driver_.Click("RpgmPgmRcal");
       },
       false},
  };
  for (const auto& [name, in_editor, outlasts] : cases) {
    SCOPED_TRACE(name);
    RecallSaved(driver_, "Peak");
    driver_.Click("RrunStartSrcBut");
    // Also switches to the other graph layout before leaving, which must not cost the recalled
    // drive either.
    driver_.Click(InDualLayout() ? "RrunBDispBut" : "RrunDDispBut");
    ASSERT_TRUE(Exit());
    in_editor();
    ASSERT_TRUE(PressTest());
    EXPECT_EQ(driver_.Find("RrunStartSrcBut").Visible(), outlasts);

    driver_.Click("RrunRunBut");
    ASSERT_TRUE(WaitFor([] { return RanPhase == RandomPhase::kLoopTest; }));
    ASSERT_TRUE(Stop());
    const LineSpectrum drive = ReadDataSets(kRandomRecords.LastTest())[kLastStopSlot].drive;
    EXPECT_EQ(drive[kPeak] > 10 * drive[kPeak + 10], outlasts);
    ASSERT_NO_FATAL_FAILURE(ExitUnsaved());
    ASSERT_TRUE(PressTest());
  }
}

TEST_F(Records, AFullDiskIsReportedOnceAndOnlyWhenNoCycleCanStartBehindTheBox) {
  // 45 s of test take one whole cycle of 30 s and half of the next, so the run pauses once before
  // the timer ends it.
  SetRunTime("00:00:45");
  PgmParm.cycling = true;
  PgmParm.on_time = PgmParm.off_time = "00:00:30";
  ASSERT_TRUE(PressTest());
  {
    const support::FullDisk full;
    ASSERT_TRUE(StartToFullTest());
    StoreData();
    ASSERT_TRUE(WaitForLog("Timer Shutdn", 1, 120s));
    // Announced only after the timer has ended the run: a box during the cycles would have come
    // before anything expected it. The reset and wait that follow leave time for a second one to
    // show.
    driver_.ExpectBox("File write problem for");
    forms::Wait(10s);
    driver_.Click("RrunResetBut");
    forms::Wait(2s);
  }
  // The disk has room again, and both sets that could not be written during the run must still be
  // there to save.
  SaveAs(driver_, "Rescued");
  EXPECT_THAT(StoredSlots(kRandomRecords.Of(SavedLog("Rescued"))), ElementsAre(0, 1));
}

}  // namespace
}  // namespace quorvel
