#include <cmath>
#include <functional>
#include <numbers>

#include "operator/common/run_state.h"
#include "operator/graphs/contract.h"
#include "operator/shock/records/record.h"
#include "platform/host/files.h"
#include "platform/text/numbers.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {

/// What the shock screen leaves in the engine's status block.
class RecordsPeer {
 public:
  static float Word(brantle::Word word) { return forms::Use<ShockTest>().link_.StatsView[word]; }
};

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::StartsWith;

constexpr size_t kViews = 131072;
/// On a shaker of positive polarity a pulse of polarity A reads positive counts.
constexpr double kCountsPerG = 1 / 0.00386;

/// A received 11 ms half sine, as the views hold it: channel 1 at `peak1` g, channel 2 at `peak2`.
struct ReceivedPulse {
  std::vector<float> channel1 = std::vector<float>(kViews);
  std::vector<float> channel2 = std::vector<float>(kViews);
  std::vector<float> drive = std::vector<float>(kViews);

  ReceivedPulse(double peak1, double peak2) {
    constexpr size_t kStart = 2205;
    constexpr size_t kLength = 485;
    for (size_t i = kStart; i < kStart + kLength; ++i) {
      const double shape = std::sin(std::numbers::pi * double(i - kStart) / kLength);
      channel1[i] = static_cast<float>(peak1 * kCountsPerG * shape);
      channel2[i] = static_cast<float>(peak2 * kCountsPerG * shape);
      drive[i] = static_cast<float>(3900 * shape);
    }
  }
  PulseTraces Traces() const { return {channel1, channel2, drive}; }
};

/// Clicks the button, and picks these items from the menus that follow.
void Choose(forms::Driver& driver, std::string_view button,
            std::initializer_list<const char*> items) {
  for (const char* item : items) driver.ExpectMenu(item);
  driver.Click(button);
}

class ShockRecords : public ShockScreenTest {
 protected:
  // A run and a frame's restart wait on the engine, which answers on its own time: on a simulated
  // clock those waits would pass before it could, and a noise check judge a target spectrum that
  // the engine had not yet written.
  ShockRecords() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  void OpenTestScreen() {
    Open();
    user_.Click("ShokTestBut");
    ASSERT_EQ(ShokMode, ShockScreen::kRun);
  }

  /// A test of the program in force, changed by `change`, with that pulse.
  ShockTestToSave StoredTest(
      const ReceivedPulse& pulse,
      const std::function<void(TestProgram&)>& change = [](TestProgram&) {}) const {
    ShockHeader header = FreshHeader(HeaderFactsOf(Program, "Auto", 145));
    RefreshHeader(header, {.full_test_pulses = 5,
                           .average_ch1 = 30.1F,
                           .average_ch2 = 29.7F,
                           .end_time = "3/7/26 9:20:00",
                           .status = "Test Complete"});
    TestProgram program = Program;
    program.name = "Bracket, rev 2";
    program.channels[2].sensitivity = 100;
    change(program);
    header[1] = " " + program.name;
    JoinHeader(header);
    return {
        .header = header,
        .annotation = "Fixture B",
        .log_lines = "\r\n  3/7/26, 9:05:07, Full Test Start\r\n  3/7/26, 9:20:00, Test Complete",
        .program = program,
        .summary = {.TsEnd = 32767, .FtPulses = 5, .full_test_time = 4min + 5s, .PulsePol = 1},
        .traces = pulse.Traces()};
  }

  void Store(const RecordFiles& record, const ShockTestToSave& test) {
    ASSERT_FALSE(WriteFiles(ShockRecordFiles(record, test, host::WallNow())));
  }

  void RecallLast() { Choose(user_, "LogRecallBut", {"Last Test"}); }
  void ClearLog() { Choose(user_, "LogClearBut", {"Clear Log and All Last Test Data"}); }

  static RecordFiles SavedAs(const std::string& name) {
    return kShockRecords.Of(host::PathOf(host::Folder::kShockData) / name / (name + ".pdt"));
  }

  void RecallSaved(const std::string& name) {
    user_.ExpectMenu("Saved Test");
    user_.ExpectFileDialog(SavedAs(name).log);
    user_.Click("LogRecallBut");
  }

  void ExpectSaveAs(const std::string& name) {
    user_.ExpectMenu("Save Test As ...");
    user_.ExpectFileDialog(host::PathOf(host::Folder::kShockData) / name);
  }
  void SaveAs(const std::string& name) {
    ExpectSaveAs(name);
    user_.Click("LogSaveBut");
  }
  /// Leaves the test screen, answering Yes to the question whether to save first, and then
  /// `saving` to what follows.
  void LeaveSaving(const std::function<void()>& saving) {
    user_.ExpectBox("This test not saved, save now?", "Yes");
    saving();
    user_.Click("ShokTestBut");
  }

  /// Starts a test, and waits for its run to show `status`.
  bool StartUntil(std::string_view status) {
    user_.Click("ShokRunBut");
    return ShowsStatus(status);
  }
  bool ShowsStatus(std::string_view status) const {
    return forms::WaitUntil(
        [&] { return user_.Text("ShokSysStatus").find(status) != std::string::npos; }, 30s);
  }

  double Reading(std::string_view label) const { return std::stod(user_.Text(label)); }
  std::string LogBox() const { return user_.Text("ShokTstLog"); }

  const ReceivedPulse pulse_{30, 29};
};

TEST_F(ShockRecords, TheLogPanelCyclesSummaryLogAndNotesAndCtrlSwapsTheFirstTwo) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  EXPECT_TRUE(Shown(user_.Find("ShokTstSumBut")));
  EXPECT_THAT(LogBox(), StartsWith(" " + PgmName + "\r\n created "));
  const std::string summary = LogBox();

  user_.Click("ShokTstSumBut");
  EXPECT_TRUE(Shown(user_.Find("ShokTstLogBut")));
  EXPECT_FALSE(Shown(user_.Find("ShokTstSumBut")));
  EXPECT_THAT(LogBox(), StartsWith(summary + "\r\n"));
  const std::string log = LogBox();
  // The entry's own line says what the screen is ready for, as the header does.
  EXPECT_THAT(log, HasSubstr(", Ready for Start"));

  user_.MouseDown("ShokTstLog");
  EXPECT_EQ(LogBox(), log) << "Only a press with Ctrl swaps the views.";
  user_.MouseDown("ShokTstLog", {.modifiers = forms::kCtrl});
  EXPECT_EQ(LogBox(), summary);
  EXPECT_TRUE(Shown(user_.Find("ShokTstSumBut")));
  user_.MouseDown("ShokTstLog", {.modifiers = forms::kCtrl});
  EXPECT_EQ(LogBox(), log);

  user_.Click("ShokTstLogBut");
  EXPECT_TRUE(Shown(user_.Find("ShokBigAnno")));
  EXPECT_FALSE(Shown(user_.Find("ShokTstLog")));
  EXPECT_EQ(user_.Focus(), "ShokBigAnno");
  // The notes are stored between double quotes.
  user_.Type("Axis \"Z\"");
  EXPECT_EQ(user_.Text("ShokBigAnno"), "Axis 'Z'");
  // Clear in the notes empties them at once, and leaves the log.
  user_.Click("LogClearBut");
  EXPECT_EQ(user_.Text("ShokBigAnno"), "");
  EXPECT_EQ(LogBox(), log);

  user_.Click("ShokTstAnoBut");
  EXPECT_EQ(LogBox(), summary);
  EXPECT_TRUE(Shown(user_.Find("ShokTstSumBut")));
}

TEST_F(ShockRecords, ClearAsksFirstAndSavingBeforeClearingKeepsTheRecord) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  fs::remove_all(host::PathOf(host::Folder::kLastTest));
  ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(pulse_)));
  RecallLast();
  const std::string recalled = LogBox();
  ASSERT_THAT(recalled, StartsWith(" Bracket, rev 2\r\n"));

  Choose(user_, "LogClearBut", {"Cancel"});
  user_.ExpectMenu();
  user_.Click("LogClearBut");
  EXPECT_EQ(LogBox(), recalled);

  // The last test is written anew, its folder with it, and the record stays.
  fs::remove_all(host::PathOf(host::Folder::kLastTest));
  Choose(user_, "LogClearBut", {"Save This Test Before Clearing", "Save as Last Test"});
  EXPECT_EQ(LogBox(), recalled);
  EXPECT_THAT(host::ReadFile(ShockPathsOf(kShockRecords.LastTest()).header).value_or(""),
              StartsWith(recalled + "\r\n\"Fixture B\""));

  ClearLog();
  EXPECT_THAT(LogBox(), StartsWith(" " + PgmName + "\r\n"));
  EXPECT_THAT(LogBox(), HasSubstr("   Full Test Pulses: 0\r\n"));
  EXPECT_EQ(user_.Text("FullTstTime"), "00:00:00");
  EXPECT_EQ(user_.Text("DetCh1Acc"), user_.Text("DetCh2Acc"));
  EXPECT_EQ(std::stod(user_.Text("DetCh1Acc")), 0);
  EXPECT_EQ(user_.Text("ShokBigAnno"), "Fixture B") << "Clearing the log keeps the notes.";
}

TEST_F(ShockRecords, ASavedTestRecallsWithItsRecordCountersAndMeters) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(pulse_)));
  RecallLast();
  // The time history shows the recalled pulse, as the screen showed it when it came in.
  constexpr forms::Rect kPlotBelowLegend{0, 900, 8000, 5800};
  EXPECT_GT(user_.Pixels("ShokGph").Count(kTrace1Color, kPlotBelowLegend), 0);
  // The meters measure the pulse anew, from the stored g.
  EXPECT_NEAR(Reading("DetCh1Acc"), 30, 0.3);
  EXPECT_NEAR(Reading("DetCh2Acc"), 29, 0.29);
  const std::string ch1 = user_.Text("DetCh1Acc"), ch2 = user_.Text("DetCh2Acc");
  const std::string velocity = user_.Text("DetCh1Vel"), control = user_.Text("ShokAccelMeter");
  EXPECT_EQ(user_.Text("FullTstTime"), "0:04:05");
  EXPECT_EQ(user_.Text("DetPulseCnt"), "05");
  EXPECT_EQ(user_.Text("ShokBigAnno"), "Fixture B");
  EXPECT_THAT(LogBox(), HasSubstr("\r\n    Avg. Ch1 pk Accel: 30.1 g\r\n"));
  const std::string summary = LogBox();

  // A pasted quote, and a name that ends the name of the folder it is saved in.
  user_.Find<forms::TextArea>("ShokBigAnno").SetText("Fixture \"B\"");
  SaveAs("Data");
  ClearLog();
  ASSERT_EQ(Reading("DetCh1Acc"), 0);
  RecallSaved("Data");
  EXPECT_EQ(user_.Text("ShokBigAnno"), "Fixture 'B'");
  EXPECT_EQ(LogBox(), summary);
  EXPECT_EQ(user_.Text("DetCh1Acc"), ch1);
  EXPECT_EQ(user_.Text("DetCh2Acc"), ch2);
  EXPECT_EQ(user_.Text("DetCh1Vel"), velocity);
  EXPECT_EQ(user_.Text("ShokAccelMeter"), control);
  EXPECT_EQ(user_.Text("DetPulseCnt"), "05");
  user_.Click("ShokTstSumBut");
  EXPECT_THAT(LogBox(), testing::EndsWith("9:20:00, Test Complete"));
}

TEST_F(ShockRecords, ATestThatCannotBeReadWholeChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(pulse_)));
  RecallLast();
  const std::string shown = LogBox();
  const std::string ch1 = user_.Text("DetCh1Acc");

  const ShockRecordPaths files = ShockPathsOf(kShockRecords.LastTest());
  const std::string series = host::ReadFile(files.series).value();
  const std::pair<fs::path, std::string> damaged[] = {
      {files.log, ""},
      {files.log, "\"unclosed"},
      {files.series, series.substr(0, series.size() / 2)},
      // A pulse beyond the end of the views.
      {files.series, " 131073" + series.substr(series.find(','))},
      // Its pulse would be shown, and started, with the program on the screen.
      {files.program, ""},
  };
  for (const auto& [file, contents] : damaged) {
    ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(ReceivedPulse(10, 10))));
    ASSERT_FALSE(host::ReplaceFile(file, contents));
    user_.ExpectMenu("Last Test");
    // Not "not found": the operator learns which file is damaged.
    user_.ExpectBox("is damaged, and was not recalled. " + file.string() + ": ");
    user_.Click("LogRecallBut");
    EXPECT_EQ(LogBox(), shown) << file << ": " << contents.substr(0, 20);
    EXPECT_EQ(user_.Text("ShokBigAnno"), "Fixture B");
    EXPECT_EQ(user_.Text("DetCh1Acc"), ch1);
  }
}

TEST_F(ShockRecords, ARecalledTestTakesItsFrameBeforeItsPulse) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  ASSERT_NO_FATAL_FAILURE(
      Store(kShockRecords.LastTest(), StoredTest(pulse_, [](TestProgram& long_pulse) {
              long_pulse.pulse.shape = PulseShape::kShockSpectrum;
              long_pulse.pulse.peak = 10;
              long_pulse.pulse.duration = 400;
              long_pulse.pulse.long_frame = true;
            })));
  RecallLast();
  // On the short frame the pulse would have been shortened.
  EXPECT_TRUE(ShokFrame15);
  EXPECT_EQ(Pulse.duration, 400);
  EXPECT_EQ(user_.Text("ShokAccMtrLbl"), "SRS Accel.");
  EXPECT_EQ(user_.Text("DetChanLbl"), "SRS");
  EXPECT_THAT(LogBox(), StartsWith(" Bracket, rev 2\r\n"));
}

TEST_F(ShockRecords, ARecalledTestIsScaledForItsOwnSensorsOnEitherFrame) {
  Open([] { ChanTbl[2].sensitivity = 100; });
  user_.Click("ShokTestBut");
  ASSERT_FLOAT_EQ(RecordsPeer::Word(brantle::Ch1Cal), 1);
  for (const bool long_frame : {false, true, false}) {
    // A test's own frame restarts the engine, which forgets the sensors; a Start must not drive a
    // 10 mV/g sensor's test at ten times its level.
    ASSERT_NO_FATAL_FAILURE(
        Store(kShockRecords.LastTest(), StoredTest(pulse_, [&](TestProgram& test) {
                test.channels[1].sensitivity = 10;
                test.channels[2].sensitivity = 50;
                test.pulse.long_frame = long_frame;
              })));
    RecallLast();
    EXPECT_EQ(ShokFrame15, long_frame);
    EXPECT_FLOAT_EQ(RecordsPeer::Word(brantle::Ch1Cal), 100.0F / 10) << long_frame;
    EXPECT_FLOAT_EQ(RecordsPeer::Word(brantle::Ch2Cal), 100.0F / 50) << long_frame;
  }
}

TEST_F(ShockRecords, ARecallDuringAPausedRunResetsItOnceTheTestIsKnownGood) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  ASSERT_TRUE(StartUntil("Loop Chk"));
  user_.Click("ShokRunBut");
  ASSERT_TRUE(ShowsStatus("Pause at Loop Check"));
  ASSERT_EQ(user_.Text("ShokRunBut"), "Con&tinue");

  // A test that cannot be recalled leaves the run as it was.
  ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(pulse_)));
  ASSERT_FALSE(host::ReplaceFile(ShockPathsOf(kShockRecords.LastTest()).series, "cut"));
  user_.ExpectMenu("Last Test");
  user_.ExpectBox("is damaged, and was not recalled");
  user_.Click("LogRecallBut");
  EXPECT_EQ(user_.Text("ShokRunBut"), "Con&tinue");
  EXPECT_EQ(user_.Text("ShokSysStatus"), "Pause at Loop Check");

  // The program and the pulses must not change under a run that could be continued.
  ASSERT_NO_FATAL_FAILURE(Store(kShockRecords.LastTest(), StoredTest(pulse_)));
  RecallLast();
  EXPECT_EQ(user_.Text("ShokRunBut"), "S&tart");
  EXPECT_FALSE(Enabled("ShokResetBut"));
  EXPECT_THAT(LogBox(), StartsWith(" Bracket, rev 2\r\n"));
  EXPECT_NEAR(Reading("DetCh1Acc"), 30, 0.3);

  // Nothing of the recall holds the next test back.
  EXPECT_TRUE(StartUntil("Noise Check"));
}

TEST_F(ShockRecords, AFailedSaveSaysSoAndTheTestStaysUnsavedUntilASaveWorks) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  fs::remove_all(host::PathOf(host::Folder::kLastTest));
  ASSERT_TRUE(StartUntil("Loop Chk"));
  user_.Click("ShokRunBut");
  ASSERT_TRUE(ShowsStatus("Pause at Loop Check"));
  user_.Click("ShokStopBut");
  ASSERT_TRUE(ShowsStatus("Output Off"));
  // The end of an unsaved test keeps it as the last test.
  EXPECT_THAT(host::ReadFile(ShockPathsOf(kShockRecords.LastTest()).log).value_or(""),
              HasSubstr("System Shutdown"));

  {
    const support::FullDisk full;
    user_.ExpectMenu("Save as Last Test");
    user_.ExpectBox("File write problem for");
    user_.Click("LogSaveBut");
    ExpectSaveAs("Drop");
    user_.ExpectBox("Test not saved");
    user_.Click("LogSaveBut");

    // Leaving asks again, and a save that does not happen keeps the test screen.
    LeaveSaving([&] { user_.ExpectMenu(); });
    EXPECT_EQ(ShokMode, ShockScreen::kRun);
    LeaveSaving([&] {
      ExpectSaveAs("Drop");
      user_.ExpectBox("Test not saved");
    });
    EXPECT_EQ(ShokMode, ShockScreen::kRun);
  }

  LeaveSaving([&] { ExpectSaveAs("Drop"); });
  EXPECT_EQ(ShokMode, ShockScreen::kProgram);
  EXPECT_THAT(host::ReadFile(ShockPathsOf(SavedAs("Drop")).log).value_or(""),
              HasSubstr("System Shutdown"));
}

TEST_F(ShockRecords, KeptAsTheLastTestOnLeavingTheTestScreenGoesToTheProgramUnlessTheWriteFails) {
  ASSERT_NO_FATAL_FAILURE(OpenTestScreen());
  ASSERT_TRUE(StartUntil("Loop Chk"));
  user_.Click("ShokRunBut");
  ASSERT_TRUE(ShowsStatus("Pause at Loop Check"));
  user_.Click("ShokStopBut");
  ASSERT_TRUE(ShowsStatus("Output Off"));
  {
    const support::FullDisk full;
    LeaveSaving([&] {
      user_.ExpectMenu("Save as Last Test");
      user_.ExpectBox("File write problem for");
    });
    EXPECT_EQ(ShokMode, ShockScreen::kRun);
  }
  fs::remove_all(host::PathOf(host::Folder::kLastTest));
  LeaveSaving([&] { user_.ExpectMenu("Save as Last Test"); });
  EXPECT_EQ(ShokMode, ShockScreen::kProgram);
  EXPECT_EQ(user_.Text("ShokTestBut"), "&Test");
  EXPECT_THAT(host::ReadFile(ShockPathsOf(kShockRecords.LastTest()).log).value_or(""),
              HasSubstr("System Shutdown"));
}

}  // namespace
}  // namespace quorvel
