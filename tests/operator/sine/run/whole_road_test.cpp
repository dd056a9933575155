/*
 * Plays an operator's session through the forms and checks it by the log, the meters, the plot and
 * the printed pages. One test runs on both fixtures and carries a run through saving, exit, recall
 * into a differently named test, and printing, so its later checks rest on the log and level
 * captured earlier. The other runs on `SineRig` alone and holds a resonance dwell past its time.
 */
#include "library/operator_side.h"
#include "tests/operator/run/record_actions.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

/// From Test to the printed page of a saved test, on either kind of shaker.
template <class Fixture>
class SineWholeRoad : public Fixture {};
using Shakers = testing::Types<SineDemo, SineRig>;
TYPED_TEST_SUITE(SineWholeRoad, Shakers);

TYPED_TEST(SineWholeRoad, RunsSweepsSavesRecallsAndPrints) {
  forms::Driver& driver = this->driver_;
  const std::filesystem::path folder = support::Sandbox();
  PgmName = "Bracket";
  PgmTbl.sweep_rate = 6;
  ASSERT_TRUE(this->PressTest());
  ASSERT_TRUE(this->StartToFullTest(15s));
  driver.Click("FrqRightAroBut(0)");
  ASSERT_TRUE(this->WaitFor([this] { return this->Frequency() > 200; }));
  EXPECT_NEAR(this->Reading("SrunAccelMeter"), 1, 0.03);

  Choose(driver, "SrunPrtGphBut", {"Log Data"});
  // Point 400 is already swept when the data set is logged. Point 600 must still read under 0.01
  // after the recall, which tells the set from the plot of the sweep that went on after it.
  constexpr size_t kSwept = 400, kSweptLater = 600;
  const float logged_level = SinPlot[kSwept].control;
  EXPECT_NEAR(logged_level, 1, 0.03);
  ASSERT_TRUE(this->WaitFor([this] { return this->Frequency() > 250; }));
  ASSERT_TRUE(this->Stop());
  const std::string log = this->Log();
  driver.ExpectFileDialog(folder / "Bracket.sdt");
  driver.Click("LogSaveBut");
  ASSERT_TRUE(this->Exit());
  EXPECT_TRUE(forms::WaitUntil([] { return !brantle::EngineWindowExists(); }, 20s));

  PgmName = "Another";
  ASSERT_TRUE(this->PressTest());
  EXPECT_EQ(this->TimesLogged("At Full Test"), 0);
  // The answers are lined up before the click that calls for them, in the order in which the
  // recall asks.
  driver.ExpectMenu("Saved Test");
  // Saved as `Bracket.sdt`, the test is found again in a folder of its own name.
  driver.ExpectFileDialog(folder / "Bracket" / "Bracket.sdt");
  driver.ExpectMenu("Clear Log and All Last Test Data");
  driver.Click("LogRecallBut");
  EXPECT_EQ(this->Log(), log);
  Choose(driver, "SrunPrtGphBut", {"Recall Data", "Data Set 1"});
  EXPECT_FLOAT_EQ(SinPlot[kSwept].control, logged_level);
  EXPECT_LT(SinPlot[kSweptLater].control, 0.01);

  EXPECT_THAT(PrintedPages(driver, "SrunPrtGphBut", "Print Graph Now", folder / "graph.pdf"),
              ElementsAre(HasSubstr("Bracket")));
  EXPECT_THAT(PrintedPages(driver, "LogPrintBut", "Print Test Log", folder / "log.pdf"),
              ElementsAre(AllOf(HasSubstr("At Full Test"), HasSubstr("Man. Sht Dn"))));
}

TEST_F(SineRig, AHeldDwellWaitsAndThenTheSweepGoesOnTheSameWay) {
  bench_.SetShaker({.channels = {{{}, {.resonance_hz = 200}}}, .input_droop = true});
  SetProfile({{160, 1}, {300, 1}});
  CtlChan = ControlMode::kResonanceDwell;
  PgmTbl.sweep_rate = 2;
  PgmTbl.resonance_dwell_minutes = 0.1;
  PgmParm.auto_sweep_start = true;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(WaitForLog(" g Res", 1, 60s));

  driver_.Click("FrqAutoBut");
  // The dwell lasts 0.1 min, or 6 s, so 8 s outlasts it. Unheld, the sweep would have left 200 Hz
  // by then.
  forms::Wait(8s);
  EXPECT_EQ(driver_.Text("FrqAutoBut"), "Resume Dwell");
  EXPECT_NEAR(Frequency(), 200, 3);
  driver_.Click("FrqAutoBut");
  ASSERT_TRUE(WaitForLog(" Hz@"));
  // At 2 octaves a minute, 3 s make a tenth of an octave, from 200 to about 214 Hz. A sweep that
  // turned back would read under 200.
  forms::Wait(3s);
  EXPECT_GT(Frequency(), 205);
}

}  // namespace
}  // namespace quorvel
