/*
 * Plays recalled tests on the rig, where the table's true level, the hum on the input and the
 * commands sent show whether the recalled settings are really in use. The recall tests save a
 * record, leave the screen and enter it again with other settings, so that the right behaviour has
 * to come from the record. The last test trims a sensor on hold and then stops on a full disk.
 */
#include <cmath>

#include "operator/common/access_rights.h"
#include "operator/common/calibration.h"
#include "operator/random/records/record.h"
#include "tests/operator/random/run/record_actions.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class RecordsOnTheRig : public RigRun {
 protected:
  // Zero is on the profile. A table 10 percent too strong gives 20 log 1.1 = 0.83 dB, still inside
  // the 1 dB allowed.
  double DecibelsOffProfile() { return 20 * std::log10(TrueGrms(5s) / kProfileGrms); }
};

TEST_F(RecordsOnTheRig, ARecalledTestShakesAtItsOwnLevelWithItsOwnSensors) {
  ChanTbl[1].sensitivity = ChanTbl[2].sensitivity = 10;
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, "Small sensors");
  ASSERT_TRUE(Exit());
  ChanTbl[1].sensitivity = ChanTbl[2].sensitivity = 100;
  ASSERT_TRUE(PressTest());

  // The rig now has the sensors of the saved test. Read at 100 mV per g instead of 10, they would
  // show a tenth of the motion, and the servo would aim 20 dB too high.
  bench_.SetShaker({.channels = {{{.mv_per_g = 10}, {.mv_per_g = 10}}}, .input_droop = true});
  RecallSaved(driver_, "Small sensors");
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(10s);
  const double off = DecibelsOffProfile();
  RecordProperty("decibels_off_profile", std::to_string(off));
  EXPECT_NEAR(off, 0, 1);
}

TEST_F(RecordsOnTheRig, ARecallBringsUpTheEngineOfItsRangeOrNone) {
  PgmParm.resolution = Resolution::kFine;
  BkptTbl[4].frequency = 480;
  ASSERT_TRUE(PressTest());
  SaveAs(driver_, "Fine");
  PgmParm.demo_request = true;
  SaveAs(driver_, "Demonstration");
  PgmParm.demo_request = false;
  ASSERT_TRUE(Exit());
  PgmParm.resolution = Resolution::k2Hz;
  ASSERT_TRUE(PressTest());

  // The engine of the other range would put the hum on a line four times too low.
  bench_.SetShaker({.input_droop = true, .hum = {.hz = 200, .counts = 10}});
  RecallSaved(driver_, "Fine");
  ASSERT_TRUE(WaitFor([this] { return Works("RrunRunBut"); }));
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitFor([] { return DatCh1Grms > 0.01; }, 40s));
  ASSERT_TRUE(Stop());
  const LineSpectrum heard = ReadDataSets(kRandomRecords.LastTest())[kLastStopSlot].channel1;
  EXPECT_NEAR((std::ranges::max_element(heard) - heard.begin()) * LineDf, 200, 1);

  RecallSaved(driver_, "Demonstration");
  EXPECT_EQ(driver_.Text("RrunDemoBut"), "Operate");
  ASSERT_TRUE(WaitFor([this] { return Works("RrunRunBut"); }));
  const int connections = TimesSent("PH");
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitFor([] { return RanPhase >= RandomPhase::kLoopTest; }, 40s));
  EXPECT_EQ(TimesSent("PH"), connections);
}

TEST_F(RecordsOnTheRig, ATrimReachesTheMeasurementAndAFullDiskDoesNotHoldUpTheStop) {
  AcsLevel = AccessLevel::kMaster;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  driver_.Click("RrunRunBut");
  driver_.Press(forms::KeyOf('B'), forms::kAlt);
  driver_.Find<forms::ScrollBar>("CalChnl2Sen").SetValue(150);
  EXPECT_EQ(driver_.Text("CalLg2Lbl"), " Log 125.0");
  EXPECT_TRUE(WaitFor([] { return std::abs(DatCh2Grms / DatCh1Grms - 1.25) < 0.03; }));
  driver_.TypeInto("CalNotes", "Against the reference sensor");
  driver_.Click("CalDoneBut");
  // Resets the calibration in memory, so that the values checked below must come from the disk.
  NominalCal();
  ASSERT_TRUE(ReadCalInfo(CalibrationUse::kPanel));
  EXPECT_EQ(RanCalCh2, 125);
  EXPECT_EQ(RanCalNotes, "Against the reference sensor");

  const support::FullDisk full;
  Choose(driver_, "RrunPrtGphBut", {"Log Data"});
  ASSERT_GT(TrueGrms(1s), 3);
  bool told = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::HasSubstr("File write problem for"));
    // The table must come to rest while the box is still open, so the failed write cannot be
    // holding up the stop.
    EXPECT_TRUE(WaitForStillTable(1s));
    told = true;
    box.Choose("OK");
  });
  ASSERT_TRUE(Stop());
  EXPECT_TRUE(WaitFor([&] { return told; }));
}

}  // namespace
}  // namespace quorvel
