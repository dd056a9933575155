// Printing the shock graph while the interface unit watches the PC.

#include <algorithm>
#include <filesystem>
#include <vector>

#include "library/operator_side.h"
#include "platform/forms/events.h"
#include "tests/operator/shock/program/shock_fixture.h"
#include "tests/rig/bench.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

/// The test screen with its unit brought up, on the rig and the real clock.
class ShockGraphPrintOnRig : public ShockScreenTest {
 protected:
  ShockGraphPrintOnRig() : ShockScreenTest(forms::Driver::Clock::kReal) {}
  ~ShockGraphPrintOnRig() override { brantle::callEngine(brantle::EngineRequest::CloseEngine); }

  void SetUp() override {
    ModelCode.clear();
    UnitPort = 2;
    Open([] {
      // The preference shaker is too small for the programmed pulse.
      Vsys.abort_on_limit = false;
      PgmParm.alarms_on = false;
    });
    user_.Click("ShokTestBut");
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

  rig::Bench bench_{{.drive_counts_per_g = 130, .input_droop = true}, {}, {}, 2};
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

}  // namespace
}  // namespace quorvel
