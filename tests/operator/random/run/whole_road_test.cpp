/*
 * Takes whole runs through the operator's screen, from Test to saving, recall and printing, and
 * checks them against what the table did. The first test plays on both the demo shaker and the
 * rig; the others need the rig, whose shaker they alter in mid-run and whose recordings give the
 * true level. Programs and settings go into shared globals before PressTest, and prompts, menus
 * and file dialogs are answered by expectations set before the click that opens them.
 */
#include <cmath>
#include <regex>
#include <sstream>
#include <utility>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/run/record_actions.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// For amplitudes, so twice the reference gives about +6 dB.
double Decibels(double grms, double reference) { return 20 * std::log10(grms / reference); }

/// From Test to the printed page of a saved test, on either kind of shaker.
template <class Fixture>
class WholeRoad : public Fixture {};
using Shakers = testing::Types<DemoRun, RigRun>;
TYPED_TEST_SUITE(WholeRoad, Shakers);

// The fixture is a template parameter, so its inherited members are reached through this->.
TYPED_TEST(WholeRoad, RunsSavesRecallsAndPrints) {
  forms::Driver& driver = this->driver_;
  const std::filesystem::path folder = support::Sandbox();
  PgmName = "Bracket";
  ASSERT_TRUE(this->PressTest());
  ASSERT_TRUE(this->StartToFullTest(40s));
  forms::Wait(20s);
  EXPECT_NEAR(Decibels(this->Reading("RrunAccelMeter"), this->kProfileGrms), 0, 1);

  Choose(driver, "RrunPrtGphBut", {"Log Data"});
  forms::Wait(2s);
  ASSERT_TRUE(this->Stop());
  // Taken after the stop, so that it holds the whole run for the comparison with the recalled log.
  const std::string log = this->Log();
  driver.ExpectFileDialog(folder / "Bracket.dta");
  driver.Click("LogSaveBut");
  ASSERT_TRUE(this->Exit());
  EXPECT_TRUE(forms::WaitUntil([] { return !brantle::EngineWindowExists(); }, 20s));

  // A second program starts a log with no full test in it, so a match after the recall cannot be
  // the first run's log left on the screen.
  PgmName = "Another";
  ASSERT_TRUE(this->PressTest());
  EXPECT_EQ(this->TimesLogged("At Full Test"), 0);
  driver.ExpectMenu("Saved Test");
  driver.ExpectFileDialog(folder / "Bracket" / "Bracket.dta");
  driver.Click("LogRecallBut");
  EXPECT_EQ(this->Log(), log);
  Choose(driver, "RrunPrtGphBut", {"Recall Data", "Data Set 1"});
  // The set brings back the level that its line of the log shows: time, control, channel 1.
  std::istringstream lines(log);
  std::string line;
  // The loop's condition does the work and leaves the wanted row in line; the word boundary keeps
  // set 1 apart from set 10.
  while (std::getline(lines, line) && !std::regex_search(line, std::regex(R"(Log Data +1\b)"))) {
  }
  std::istringstream row(line);
  // Control is read as text because a commanded level ends in "c", which would upset a numeric
  // read of the next column.
  std::string time, control;
  double logged_level = 0;
  row >> time >> control >> logged_level;
  EXPECT_NEAR(DatCh1Grms, logged_level, 0.005) << line;

  EXPECT_THAT(PrintedPages(driver, "RrunPrtGphBut", "Print Graph Now", folder / "graph.pdf"),
              ElementsAre(HasSubstr("Bracket")));
  EXPECT_THAT(PrintedPages(driver, "LogPrintBut", "Print Test Log", folder / "log.pdf"),
              ElementsAre(AllOf(HasSubstr("At Full Test"), HasSubstr("Manual Stop"))));
}

// Settings made before Test must reach the engine's stats: a sensitivity of 10 passes unchanged,
// and one of 0 arrives as 0.001. With no test running, a help menu left open for 10 s must not let
// the engine lapse.
TEST_F(RigRun, TheEngineIsSetUpForTheProgramAndKeptAliveWhileIdle) {
  CalComp = "I";
  ASSERT_TRUE(WriteCalInfo());
  ChanTbl[1].sensitivity = 10;
  ChanTbl[2].sensitivity = 0;
  Vsys.kurtosis_control = true;
  Vsys.clip_or_kurtosis = 6;
  ASSERT_TRUE(PressTest());

  const brantle::StatsCopy stats = brantle::FetchStats();
  EXPECT_EQ(stats[brantle::LineIn2], 21959);
  EXPECT_EQ(stats[brantle::OutClip], 32767);
  EXPECT_FLOAT_EQ(stats[brantle::Ch1Cal], 10);
  EXPECT_FLOAT_EQ(stats[brantle::Ch2Cal], 0.001F);

  driver_.ExpectPrompt([](forms::Prompt& menu) {
    forms::Wait(10s);
    menu.Dismiss();
  });
  driver_.Click("RrunHelpBut");
  EXPECT_EQ(brantle::EngineStatus(), 1);
}

TEST_F(RigRun, StopIsQuickAndResumeComesBackWithoutOvershoot) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(10s);

  // Noted before Stop(), so that the time to the last sound counts from the press.
  const rig::Instant pressed = host::Now();
  ASSERT_TRUE(Stop());
  EXPECT_LT(bench_.LastSound() - pressed, 3s);
  EXPECT_FALSE(bench_.unit.DriveConnected());

  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForLog("Man. Resume"));
  const rig::Recording resumed = Record(15s);
  // A view into the recording, which has to outlive it; second(n) cuts out the n-th second,
  // counted from 0.
  const std::span<const double> table = resumed.g[0];
  const auto second = [&](size_t n) {
    return Decibels(rig::Rms(table.subspan(n * resumed.rate, resumed.rate)), kProfileGrms);
  };
  // The first quarter second must stay under 1 g, which shows a ramp and no jump to the old level.
  EXPECT_LT(rig::Peak(table.first(resumed.rate / 4)), 1) << "It jumped on.";
  for (size_t n = 1; n < 14; ++n) EXPECT_LT(second(n), 1.5) << "In second " << n;
  EXPECT_NEAR(second(4), 0, 1.5);
  EXPECT_EQ(Status(), "At Full Test");
}

TEST_F(RigRun, AfterAHighNoiseLevelResumeBeginsAfresh) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(Stop());
  driver_.Click("RrunResetBut");

  // A few g of noise in the band, far above what a noise test allows at a -6 dB pretest.
  rig::Shaker shaker = bench_.GetShaker();
  // Keeps the old noise for later; the shaker here is a copy, so nothing changes on the rig until
  // SetShaker.
  const double quiet = std::exchange(shaker.noise_counts_rms, 1000);
  bench_.SetShaker(shaker);
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("High Noise Level"));
  ASSERT_TRUE(WaitForEndOfStop());
  shaker.noise_counts_rms = quiet;
  bench_.SetShaker(shaker);

  // The full test stopped before is not this test's to go back to.
  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForStatus("Input Noise Test"));
  // The first run, the noisy one and this one make three starts, and a resume in the log would
  // mean that the old full test was taken up again.
  EXPECT_EQ(TimesLogged("Start Test"), 3) << Log();
  EXPECT_EQ(TimesLogged("Man. Resume"), 0);
  EXPECT_LT(TrueGrms(1s), 1);
}

TEST_F(RigRun, LevelStepsMoveTheTableAndAHoldOpensTheLoop) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const auto level_after = [this](Seconds wait) {
    forms::Wait(wait);
    return Decibels(TrueGrms(6s), kProfileGrms);
  };
  // The servo swings past a step of several dB once, and has settled by then.
  constexpr Seconds kSettling = 30s;

  // Three clicks of 1 dB each are due to bring the table to -3 dB.
  ASSERT_TRUE(WaitFor([this] { return Works("RrunDnBut"); }));
  for (int step = 0; step < 3; ++step) driver_.Click("RrunDnBut");
  EXPECT_NEAR(level_after(kSettling), -3, 0.5);

  // During a run this button holds the loop. The shaker is then made 1 dB stronger, as 1.122 is
  // about 10^(1/20), and the table must drift from -3 to -2 dB; a closed loop would pull it back.
  driver_.Click("RrunRunBut");
  rig::Shaker stronger = bench_.GetShaker();
  stronger.drive_counts_per_g /= 1.122;
  bench_.SetShaker(stronger);
  EXPECT_NEAR(level_after(10s), -2, 0.5);

  // Releases the hold, and the next click takes the level back to 0 dB.
  driver_.Click("RrunRunBut");
  driver_.Click("RrunCntrlBut");
  EXPECT_NEAR(level_after(kSettling), 0, 0.5);
}

TEST_F(RigRun, ARunTimeEndsTheTestToTheSecond) {
  SetRunTime("00:00:30");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const host::Instant at_full_test = host::Now();
  ASSERT_TRUE(WaitForLog("Timer Shutdn", 1, 40s));
  EXPECT_NEAR(host::SecondsSince(at_full_test), 30, 1);
  EXPECT_TRUE(WaitForStillTable(3s));
}

TEST_F(RigRun, AnOffPeriodOutlastsTheUnitsWatchAndTheTableComesBack) {
  SetRunTime("00:00:40");
  PgmParm.cycling = true;
  PgmParm.on_time = PgmParm.off_time = "00:00:30";
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(WaitForLog("T. Cycle Off", 1, 35s));
  ASSERT_TRUE(WaitForStillTable(3s));
  // Coming to rest within 3 s and 24 s of stillness fit inside the 30 s off period.
  EXPECT_LT(TrueGrms(24s), 0.01);

  ASSERT_TRUE(WaitForStatus("At Full Test", 30s));
  EXPECT_NEAR(Decibels(TrueGrms(5s), kProfileGrms), 0, 1);
  ASSERT_TRUE(WaitForLog("Timer Shutdn"));
  // The 40 s are 30 s of the first on period and 10 s of the second; the off period adds nothing.
  EXPECT_EQ(driver_.Text("RrunFullTstTime"), "00:00:40");
}

}  // namespace
}  // namespace quorvel
