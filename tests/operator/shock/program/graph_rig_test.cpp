// The shock graph while the interface unit watches the PC: printed, and drawn again.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "library/operator_side.h"
#include "operator/common/test_state.h"
#include "platform/forms/events.h"
#include "tests/operator/shock/program/shock_fixture.h"
#include "tests/rig/bench.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// The test screen on the rig and the real clock.
class ShockGraphsOnRig : public ShockScreenTest {
 protected:
  ShockGraphsOnRig() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockGraphsOnRig() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }

  void OpenTestScreen(bool manual_equalisation) {
    ModelCode.clear();
    UnitPort = 2;
    Open([manual_equalisation] {
      // The preference shaker is too small for the programmed pulse.
      Vsys.abort_on_limit = false;
      PgmParm.alarms_on = false;
      PgmParm.manual_equalisation = manual_equalisation;
    });
    user_.Click("ShokTestBut");
  }

  rig::Bench bench_{
      {.drive_counts_per_g = 130, .input_droop = true, .suspension_hz = 3}, {}, {}, 2};
};

/// With its unit brought up, and the test stopped by the operator.
class ShockGraphPrintOnRig : public ShockGraphsOnRig {
 protected:
  void SetUp() override {
    OpenTestScreen(false);
    // Started, and stopped by the operator once the unit drives the shaker.
    user_.Click("ShokRunBut");
    ASSERT_TRUE(forms::WaitUntil(
        [this] { return bench_.unit.DriveConnected() && user_.Text("ShokRunBut") == "S&top"; },
        60s))
        << user_.Text("ShokSysStatus");
    user_.Click("ShokRunBut");
    ASSERT_TRUE(forms::WaitUntil([this] { return Enabled("PrintGphBut"); }, 30s))
        << user_.Text("ShokSysStatus");
  }

  /// The pause and the resumption of the unit's watch of the PC, in the order it heard them, from
  /// the `first` command on.
  std::vector<std::string> WatchCommands(size_t first) const {
    std::vector<std::string> heard;
    const std::vector<std::string> commands = bench_.unit.Commands();
    for (size_t i = first; i < commands.size(); ++i) {
      if (commands[i] == "VO" || commands[i] == "VL") heard.push_back(commands[i]);
    }
    return heard;
  }

  /// Waits for the unit to hear both the pause and the resumption sent after `first`.
  void HeardBoth(size_t first) const {
    static_cast<void>(forms::WaitUntil([&] { return WatchCommands(first).size() >= 2; }, 5s));
  }
};

TEST_F(ShockGraphPrintOnRig, TheUnitsWatchIsPausedForThePrintAndResumedWhateverItsEnd) {
  const std::filesystem::path pdf = support::Sandbox() / "graph.pdf";
  size_t first = bench_.unit.Commands().size();
  user_.ExpectMenu("Print Graph Now");
  user_.ExpectPrintDialog(pdf);
  user_.Click("PrintGphBut");
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The unit reads at its own pace: what the PC sent is heard a little later.
  HeardBoth(first);
  EXPECT_THAT(WatchCommands(first), ElementsAre("VO", "VL"));

  first = bench_.unit.Commands().size();
  user_.ExpectMenu("Print Graph Now");
  user_.ExpectPrintDialog();
  user_.Click("PrintGphBut");
  HeardBoth(first);
  EXPECT_THAT(WatchCommands(first), ElementsAre("VO", "VL"));
  // The unit has not missed the PC meanwhile.
  EXPECT_EQ(bench_.unit.Status()[4], 'L');
}

// Each redraw of the response spectra services the unit, trace by trace. Drawn again before the
// unit's answer can have come, they are no sign of a unit that has gone: the test goes on.
TEST_F(ShockGraphsOnRig, TheResponseSpectraDrawnAgainAtOnceLeaveTheTestRunning) {
  OpenTestScreen(true);
  user_.Click("ShokRunBut");
  // The test waits for the operator to fire the loop check's pulse.
  ASSERT_TRUE(forms::WaitUntil(
      [this] { return Enabled("ShokRunBut") && user_.Text("ShokRunBut").starts_with("Loop"); },
      60s))
      << user_.Text("ShokSysStatus");
  GraphSettings& response = GphTbl[kShockResponseGraph];
  response.trace1 = DataSrc::kControl;
  response.trace2 = DataSrc::kChannel1;
  user_.ExpectMenu("Shock Response 1/3 Oct Q:10");
  user_.Click("DomainBut");
  for (int redraw = 0; redraw < 5; ++redraw) user_.Click("ShokGph");
  EXPECT_TRUE(bench_.unit.DriveConnected());
  EXPECT_TRUE(user_.Text("ShokRunBut").starts_with("Loop")) << user_.Text("ShokSysStatus");
}

}  // namespace
}  // namespace quorvel
