/*
 * Stops a manually triggered full test before its first pulse, once with the engine answering and
 * once with its process suspended. The fixture first brings the run to the point where the drive
 * is connected and no last-test log exists, so a log found later was written after that point.
 * Both tests then compare the unit's commands and drive state with that start.
 */
#include <signal.h>

#include <filesystem>
#include <utility>

#include "library/operator_side.h"
#include "operator/common/test_state.h"
#include "operator/shock/records/record.h"
#include "tests/operator/shock/run/run_fixture.h"

// End Test while the operator's first full pulse is awaited, with the unit's output connected.

namespace quorvel {
namespace {

using testing::HasSubstr;

/// Holds the engine still, as a sound driver that hangs would, until thawed or gone.
class FrozenEngine {
 public:
  FrozenEngine() : pid_(brantle::EngineProcessId()) { ::kill(pid_, SIGSTOP); }
  FrozenEngine(const FrozenEngine&) = delete;
  FrozenEngine& operator=(const FrozenEngine&) = delete;
  ~FrozenEngine() { Thaw(); }

  void Thaw() {
    // The exchange leaves 0 behind, so the destructor does nothing after an explicit thaw; kill
    // with a pid of 0 would signal the test's own process group.
    if (pid_ > 0) ::kill(std::exchange(pid_, 0), SIGCONT);
  }

 private:
  int pid_;
};

class ShockEnd : public ShockRig {
 protected:
  void ToTheFullTest() {
    ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.pulse_trigger = PulseTrigger::kManual; }));
    ASSERT_TRUE(PressTest());
    ASSERT_TRUE(StartToFullTest()) << Log();
    ASSERT_TRUE(bench_.unit.DriveConnected());
    ASSERT_FALSE(LastTestKept());
  }

  static bool LastTestKept() { return std::filesystem::exists(kShockRecords.LastTest().log); }
};

TEST_F(ShockEnd, EndTestCutsTheUnitSilencesTheEngineAndKeepsTheUnsavedTest) {
  ASSERT_NO_FATAL_FAILURE(ToTheFullTest());
  // Counted before the click, as the run may have sent some already: after 2, the test wants 3.
  const int offs = TimesSent("PL");
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitFor([this] { return driver_.Text("ShokSysStatus") == "Output Off"; }));
  EXPECT_EQ(TimesSent("PL"), offs + 1);
  EXPECT_FALSE(bench_.unit.DriveConnected());
  EXPECT_EQ(brantle::Stats(brantle::MasterVol), 0);
  EXPECT_TRUE(WaitFor([] { return brantle::Stats(brantle::LineIn2) == 0; }));
  EXPECT_TRUE(LastTestKept());
}

TEST_F(ShockEnd, AnEngineThatHangsHoldsUpNeitherTheUnitsCutNorTheLastTest) {
  ASSERT_NO_FATAL_FAILURE(ToTheFullTest());
  const int offs = TimesSent("PL");
  FrozenEngine frozen;
  bool cut_before_the_box = false, kept_before_the_box = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), HasSubstr("Software Driver Problem"));
    // Judged while the engine is still stopped; after the thaw, an engine that answers again could
    // have brought the result about.
    cut_before_the_box = TimesSent("PL") == offs + 1 && !bench_.unit.DriveConnected();
    kept_before_the_box = LastTestKept();
    frozen.Thaw();
    box.Choose("OK");
  });
  driver_.Click("ShokStopBut");
  EXPECT_TRUE(cut_before_the_box);
  EXPECT_TRUE(kept_before_the_box);
  EXPECT_TRUE(WaitFor([this] { return driver_.Text("ShokSysStatus") == "Output Off"; }));
  EXPECT_FALSE(bench_.unit.DriveConnected());
}

}  // namespace
}  // namespace quorvel
