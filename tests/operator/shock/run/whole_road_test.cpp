#include <algorithm>
#include <cmath>

#include "library/arrays.h"
#include "operator/common/test_state.h"
#include "operator/shock/pulse/target.h"
#include "operator/shock/records/record.h"
#include "platform/host/paths.h"
#include "tests/operator/run/record_actions.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

std::vector<double> Magnitudes(std::vector<double> peaks) {
  for (double& peak : peaks) peak = std::abs(peak);
  return peaks;
}

RecordFiles SavedShock(const std::string& name) {
  return kShockRecords.Of(host::PathOf(host::Folder::kShockData) / name / (name + ".pdt"));
}

void SaveShock(forms::Driver& driver, const std::string& name) {
  driver.ExpectMenu("Save Test As ...");
  driver.ExpectFileDialog(host::PathOf(host::Folder::kShockData) / name);
  driver.Click("LogSaveBut");
}

void RecallShock(forms::Driver& driver, const std::string& name) {
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(SavedShock(name).log);
  driver.Click("LogRecallBut");
}

/// From Test to the printed page of a recalled test, on either kind of shaker.
template <class Fixture>
class ShockWholeRoad : public Fixture {};
using Shakers = testing::Types<ShockDemo, ShockRig>;
TYPED_TEST_SUITE(ShockWholeRoad, Shakers);

TYPED_TEST(ShockWholeRoad, RunsEndsSavesRecallsAndPrints) {
  forms::Driver& driver = this->driver_;
  const std::filesystem::path folder = support::Sandbox();
  ASSERT_NO_FATAL_FAILURE(this->Open());
  ASSERT_TRUE(this->PressTest());
  ASSERT_TRUE(this->RunToCompletion());
  EXPECT_EQ(this->Reading("ShokPulseDisp"), 5);
  const double peak = this->Reading("ShokAccelMeter");
  EXPECT_NEAR(peak, 30, 0.1 * 30) << this->Log();

  driver.Click("ShokStopBut");
  ASSERT_TRUE(this->WaitFor([this] { return this->Works("ShokTestBut"); }));
  SaveShock(driver, "Bracket");
  // The header comes back with the recall's own indent; the events as they were.
  const auto events = [this] {
    const std::string shown = this->Log();
    return shown.substr(shown.find("\r\n\r\n"));
  };
  const std::string logged = events();

  RecallShock(driver, "Bracket");
  EXPECT_EQ(events(), logged);
  EXPECT_NEAR(this->Reading("ShokAccelMeter"), peak, 0.01 * peak);
  EXPECT_EQ(this->Reading("ShokPulseDisp"), 5);

  EXPECT_THAT(PrintedPages(driver, "PrintGphBut", "Print Graph Now", folder / "graph.pdf"),
              ElementsAre(HasSubstr("Standard shock")));
  EXPECT_THAT(PrintedPages(driver, "LogPrintBut", "Print Test Log", folder / "log.pdf"),
              ElementsAre(AllOf(HasSubstr("Manual Test Start"), HasSubstr("Test Complete"))));
}

TEST_F(ShockRig, BackOnTheProgramScreenTheUnitsOutputIsOffWhateverTheGraph) {
  // The spectrum graph is the one that the program screen leaves undrawn.
  ASSERT_NO_FATAL_FAILURE(Open([] { Pulse.time_domain = false; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion());
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitFor([this] { return Works("ShokTestBut"); }));
  const int offs = TimesSent("PL");
  driver_.ExpectBox("This test not saved", "No");
  driver_.Click("ShokTestBut");
  EXPECT_EQ(ShokMode, ShockScreen::kProgram);
  EXPECT_EQ(TimesSent("PL"), offs + 1);
  EXPECT_FALSE(bench_.unit.DriveConnected());
}

TEST_F(ShockRig, FiresExactlyFiveFullPulsesAtTheProgrammedPeakAndEndTestSilencesIt) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  const rig::Instant started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunToCompletion());
  const rig::Recording record = bench_.Since(started);

  // The ramp ends at −3 dB, 21 g: anything over 27 g is a full pulse.
  const std::vector<double> full = Magnitudes(PulsePeaks(record, 27));
  EXPECT_THAT(full, SizeIs(5)) << Log();
  EXPECT_THAT(full, Each(DoubleNear(30, 0.03 * 30))) << Log();

  driver_.Click("ShokStopBut");
  EXPECT_TRUE(WaitForStillTable());
  EXPECT_LT(rig::Peak(Record(3s).g[0]), 0.5);
}

TEST_F(ShockRig, TheFirstLoopCheckPulseMovesTheTableTheWayOfTheReference) {
  // Nothing is equalised yet: on a path that inverts, the drive reaches the table as the screen
  // computed it from the reference and the marker's sign.
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForLog("Loop Check Pulse  1"));
  const rig::Instant sent = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitForLog("Loop Check Pulse  2"));
  const std::vector<double> table = bench_.Since(sent).g[0];
  const auto main_lobe = std::max_element(
      table.begin(), table.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
  ASSERT_NE(main_lobe, table.end());
  EXPECT_GT(*main_lobe, 0) << Log();

  driver_.Click("ShokStopBut");
  EXPECT_TRUE(WaitForStillTable());
}

TEST_F(ShockRig, AnEmergencyStopDuringTheAutomaticTestIsTakenAsSuchAndNoPulseFollowsItsRelease) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.total_pulses = 50; }));
  ASSERT_TRUE(PressTest());
  // Pressed as a full pulse is being made, and while one waits for its time; released at once,
  // long before the unit's own poll would have told of it.
  for (const auto after_pulse : {0ms, 600ms}) {
    SCOPED_TRACE(after_pulse.count());
    const int stops = TimesLogged("Ext Emergency stop");
    driver_.Click("ShokRunBut");
    ASSERT_TRUE(WaitFor([this] { return Reading("ShokPulseDisp") >= 2; }, 120s)) << Log();
    forms::Wait(after_pulse);
    const int fired = static_cast<int>(Reading("ShokPulseDisp"));
    const int ons = TimesSent("PH");
    bench_.unit.SetEmergencyStop(true);
    const rig::Instant pressed = std::chrono::steady_clock::now();
    forms::Wait(300ms);
    bench_.unit.SetEmergencyStop(false);
    ASSERT_TRUE(WaitForLog("Ext Emergency stop", stops + 1)) << Log();
    ASSERT_TRUE(WaitFor([this] { return driver_.Text("ShokSysStatus") == "Output Off"; }));
    forms::Wait(6s);

    // The silent pulse that the stop cut short is no fault of the accelerometers.
    EXPECT_THAT(Log(), testing::Not(HasSubstr("Fault"))) << Log();
    EXPECT_LE(Reading("ShokPulseDisp"), fired + 1);
    EXPECT_EQ(TimesSent("PH"), ons);
    const rig::Recording record = bench_.Since(pressed + 300ms);
    EXPECT_THAT(PulsePeaks(record, 1), SizeIs(0)) << Log();
    EXPECT_TRUE(Works("ShokRunBut"));
  }
}

TEST_F(ShockRig, ATenMillivoltTestThatIsRecalledAndStartedShakesAtItsProgrammedLevel) {
  rig::Shaker shaker = bench_.GetShaker();
  shaker.channels[0].mv_per_g = 10;
  bench_.SetShaker(shaker);
  ASSERT_NO_FATAL_FAILURE(Open([] { ChanTbl[1].sensitivity = 10; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion());
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitFor([this] { return Works("ShokTestBut"); }));
  SaveShock(driver_, "Ten");

  // The recall starts the engine again, which forgets the channels' factors.
  RecallShock(driver_, "Ten");
  const rig::Instant started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunToCompletion());
  const std::vector<double> full = Magnitudes(PulsePeaks(bench_.Since(started), 27));
  EXPECT_THAT(full, SizeIs(5)) << Log();
  EXPECT_THAT(full, Each(DoubleNear(30, 0.03 * 30))) << Log();
}

TEST_F(ShockRig, WithACutoffOf2000HzTheTableFollowsTheReferenceWithin3PerCentOfItsPeak) {
  // Until the input is equalised, the controller takes the nominal counts per g and no droop of
  // the input at low frequencies. Here the input is what that assumes, as after equalisation.
  rig::Shaker shaker = bench_.GetShaker();
  shaker.channels[0].mv_per_g = 1 / kGPerCount / rig::kInputCountsPerMv;
  shaker.input_droop = false;
  bench_.SetShaker(shaker);
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmTbl.control_cutoff = 2000; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion());
  const rig::Recording record = bench_.Last(2s);
  ASSERT_EQ(record.rate, kShockRate);

  std::vector<float> reference(brantle::kShockViewElements);
  const std::optional<Target> made = SynthesizeTarget(Pulse, reference);
  ASSERT_TRUE(made);
  const auto length = static_cast<size_t>(made->indices.length);
  const std::vector<double>& table = record.g[0];
  const auto biggest = [](auto first, auto last) {
    return std::max_element(first, last,
                            [](double a, double b) { return std::abs(a) < std::abs(b); });
  };
  const auto table_peak = static_cast<size_t>(biggest(table.begin(), table.end()) - table.begin());
  const auto reference_peak = static_cast<size_t>(
      biggest(reference.begin(), reference.begin() + length) - reference.begin());
  ASSERT_GT(table_peak, reference_peak);
  // Polarity A: the table goes the way the reference does.
  ASSERT_GT(table[table_peak] * reference[reference_peak], 0) << Log();

  // The table's pulse against the reference, at the lag that fits them best.
  double least = 1e9;
  for (int shift = -100; shift <= 100; ++shift) {
    const size_t start = table_peak - reference_peak + shift;
    if (start + length > table.size()) continue;
    double worst = 0;
    for (size_t i = 0; i < length; ++i) {
      worst = std::max(worst, std::abs(table[start + i] - reference[i]));
    }
    least = std::min(least, worst);
  }
  EXPECT_LE(least, 0.03 * Pulse.peak) << Log();
}

}  // namespace
}  // namespace quorvel
