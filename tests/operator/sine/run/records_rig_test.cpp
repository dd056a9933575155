/*
 * Tests records and calibration against a simulated shaker, comparing what the screen claims with
 * the motion recorded at the sensors. The tests save or edit files, change the settings in memory,
 * and then recall or read back, so that a value can only be right if it came from the file.
 * Handlers given to the driver before a click run while the box is open, which lets a test check
 * the table or the run input at that moment.
 */
#include "operator/common/access_rights.h"
#include "operator/common/calibration.h"
#include "operator/common/pointer_help.h"
#include "operator/sine/records/compensation.h"
#include "operator/sine/run/comp_table.h"
#include "platform/host/files.h"
#include "tests/operator/sine/run/record_actions.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class SineRecordsOnTheRig : public SineRig {
 protected:
  /// The true g peak at that channel's sensor.
  double TrueLevel(size_t channel) { return std::sqrt(2) * rig::Rms(Record(1s).g[channel - 1]); }

  // Access is raised before the click, because the same Ctrl-click at level 1 leaves the panel
  // hidden.
  void OpenCalibration() {
    AcsLevel = AccessLevel::kMaster;
    driver_.Click("SrunServoManBut", {.modifiers = forms::kCtrl});
  }
};

TEST_F(SineRecordsOnTheRig, ARecalledTestControlsOnItsOwnChannelAndAFullDiskDoesNotHoldUpItsStop) {
  CtlChan = ControlMode::kChannel2;
  ChanTbl[2].sensitivity = 50;
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, kSineRecords, "Item");
  ASSERT_TRUE(Exit());
  // Control channel and sensitivity now differ from the saved ones, so the recall has to bring
  // back channel 2 and its 50 mV/g.
  CtlChan = ControlMode::kChannel1;
  ChanTbl[2].sensitivity = 100;
  ASSERT_TRUE(PressTest());

  // At half its resonance the item moves a third more than the table.
  bench_.SetShaker(
      {.channels = {{{}, {.mv_per_g = 50, .resonance_hz = 200}}}, .input_droop = true});
  RecallSineTest(driver_, "Item");
  ASSERT_TRUE(StartToFullTest());
  EXPECT_TRUE(WaitFor([this] { return std::abs(TrueLevel(2) - 1) < 0.02; }));
  // The item runs at 100 Hz with its resonance at 200, so it moves 1 / (1 - 0.5²) = 1.33 times the
  // table. Holding 1 g on channel 2 leaves 0.75 g on channel 1.
  EXPECT_NEAR(TrueLevel(1), 0.75, 0.03);

  const support::FullDisk full;
  Choose(driver_, "SrunPrtGphBut", {"Log Data"});
  ASSERT_GT(TrueLevel(2), 0.9);
  bool told = false;
  // The table must come to rest while the box is still unanswered, which shows that the stop does
  // not wait for the operator. `told` catches a box that never appears.
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::HasSubstr("File write problem for"));
    EXPECT_TRUE(WaitForStillTable(1s));
    told = true;
    box.Choose("OK");
  });
  ASSERT_TRUE(Stop());
  EXPECT_TRUE(WaitFor([&] { return told; }));
}

TEST_F(SineRecordsOnTheRig, TheRunInputStartsNothingWhileARecalledProgramIsBeingChecked) {
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, kSineRecords, "Fast");
  TestProgram too_fast = Program;
  too_fast.settings.sweep_rate = 60;
  // ReplaceFile returns something that tests true on failure, hence ASSERT_FALSE.
  ASSERT_FALSE(host::ReplaceFile(SavedAs(kSineRecords, "Fast").program,
                                 FormatRecordProgram(TestKind::kSine, too_fast, {})));
  driver_.Click("SrunServoOnBut");
  ASSERT_TRUE(Stop());

  ExpectRecallOf(driver_, "Fast");
  driver_.ExpectPrompt([this](forms::Prompt& box) {
    bench_.unit.SetExternalRun(true);
    // Waiting for the light proves that the input has been seen before the idle state is checked.
    EXPECT_TRUE(WaitFor([this] { return driver_.Text("ExtRunLite") == "External Run"; }));
    EXPECT_EQ(ScrnRunState, RunState::kIdle);
    box.Choose("OK");
  });
  driver_.Click("LogRecallBut");
}

TEST_F(SineRecordsOnTheRig, ATrimAndACompensationReachTheirFilesAndTheMeasurement) {
  const auto compensation_file = host::PathOf(host::Folder::kQVUtil) / "ChComp";
  // A first start brings factors that compensate nothing, so that Calibrate opens without a box.
  CompensationFactors nominal;
  nominal.fill(1);
  EXPECT_EQ(ParseCompensation(host::ReadFile(compensation_file).value_or("")), nominal);
  ASSERT_TRUE(std::filesystem::remove(compensation_file));
  PgmTbl.sweep_mode = SwpMode::kCalibrate;
  PgmTbl.sweep_rate = 30;
  CompFact = {};
  driver_.ExpectBox("Can't read compensation file");
  ASSERT_TRUE(PressTest());

  AcsLevel = AccessLevel::kLevel1;
  driver_.Click("SrunServoManBut", {.modifiers = forms::kCtrl});
  EXPECT_FALSE(driver_.Find("CalPanel").Visible()) << "only a master may trim the inputs";
  // The refused click has still switched the servo off; it is switched on again before the run at
  // the end.
  EXPECT_FALSE(PgmParm.servo_on);
  OpenCalibration();
  EXPECT_FALSE(Works("SrunTstAnoBut"));
  driver_.Find<forms::ScrollBar>("CalChnl1Sen").SetValue(200);
  EXPECT_EQ(driver_.Text("CalLg1Lbl"), " Log 150.0");
  driver_.TypeInto("CalNotes", "Against the \"reference\"");

  driver_.ExpectMenu("Pointer Help on");
  driver_.Click("SrunHelpBut");
  driver_.ExpectBox("Can't read compensation file");
  driver_.Click("CompButton");
  EXPECT_THAT(MissingTipControls(forms::Use<CompTable>(), TipScreen::kCompensationTable),
              testing::IsEmpty());
  EXPECT_EQ(driver_.Find("Compensation(11)").ToolTip(), "Sensitivity compensation factors");
  // The stray letter is dropped and the number before it is kept.
  driver_.TypeInto("Compensation(6)", "1.1x\n");
  EXPECT_EQ(driver_.Text("Compensation(6)"), "1.1000");
  for (const char* absurd : {"0\n", "-1.1\n", "100\n"}) {
    driver_.ExpectBox("must be between 0.1 and 10");
    driver_.TypeInto("Compensation(6)", absurd);
    EXPECT_EQ(driver_.Text("Compensation(6)"), "1.1000") << "a calibration would read 0 mV/g";
  }
  {
    const support::FullDisk full;
    driver_.ExpectBox("Can't write compensation file");
    driver_.Click("CompDoneBut");
  }
  // A failed write leaves the table open with its factors, so the same button works once the disk
  // has room.
  driver_.Click("CompDoneBut");
  EXPECT_EQ(ParseCompensation(host::ReadFile(compensation_file).value_or("")), CompFact);

  driver_.Click("CalDoneBut");
  // The trim and notes are checked as ReadCalInfo brings them from the file. Double quotes come
  // back as single ones.
  NominalCal();
  ASSERT_TRUE(ReadCalInfo(CalibrationUse::kSinePanel));
  EXPECT_EQ(SinCalCh1, 150);
  EXPECT_EQ(SinCalNotes, "Against the 'reference'");

  // An input that reads half as much again holds the table at two thirds.
  driver_.Click("SrunServoServoBut");
  driver_.Click("SrunServoOnBut");
  EXPECT_TRUE(WaitFor([this] { return std::abs(Reading("SrunAccelMeter") - 1) < 0.015; }, 40s));
  EXPECT_TRUE(WaitFor([this] { return std::abs(TrueLevel(1) - 1 / 1.5) < 0.01; }));
  // 110 is 100 mV/g times the factor of 1.1 typed above.
  EXPECT_TRUE(WaitFor([this] { return std::abs(Reading("SrunDispMeter") - 110) < 1; }));
}

}  // namespace
}  // namespace quorvel
