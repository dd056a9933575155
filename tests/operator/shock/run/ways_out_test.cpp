/*
 * Ends shock runs by the operator's stop, the emergency stop, a killed engine and a unit gone
 * silent, and checks what the unit and the table do afterwards. The fixture's helpers bring a run
 * to a known point, seen in the log or by a button that works. Most tests then note how many
 * commands the unit has heard, cause the end, wait for the stop to finish and hand that count to
 * the silence check. The others cover full pulses fired by the external run input and a
 * demonstration, which must leave unit and table alone.
 */
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "tests/operator/shock/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// However a run ends, the drive is cut at the unit, the table comes to rest, and no pulse follows.
class ShockWaysOut : public ShockRig {
 protected:
  /// Start, and the wait for the first event that the log tells with `event`.
  [[nodiscard]] Result StartUntil(std::string_view event) {
    if (Result shown = PressTest(); !shown) return shown;
    driver_.Click("ShokRunBut");
    // The wait is for the first such line in the log, so this helper suits the first run after the
    // screen is opened.
    return WaitForLog(event, 1, Seconds(90));
  }

  /// A test whose full-level pulses wait for a trigger: Start, and the wait until it is equalised.
  [[nodiscard]] Result EqualiseFor(PulseTrigger trigger) {
    Open([trigger] { PgmParm.pulse_trigger = trigger; });
    if (Result shown = PressTest(); !shown) return shown;
    driver_.Click("ShokRunBut");
    // End Test starting to work is the sign that the ramp is over and the run now waits for its
    // trigger.
    return WaitFor([this] { return Works("ShokStopBut"); }, Seconds(90));
  }

  /// The automatic run's own stop, then End Test once it has paused.
  [[nodiscard]] Result PauseAndEndTest() {
    // While a run is going, the same button that started it pauses it.
    driver_.Click("ShokRunBut");
    if (Result paused = WaitFor([this] { return Works("ShokStopBut"); }); !paused) return paused;
    driver_.Click("ShokStopBut");
    return WaitForEndOfStop();
  }

  /// The drive cut, "PL" heard since `commands` were, the table still, and nothing on it for 3 s.
  void ExpectSilenced(size_t commands) {
    // The order matters: the recording below begins once the table has settled, so that the tail
    // of the last pulse isn't taken for a new one.
    EXPECT_TRUE(WaitForStillTable()) << Log();
    EXPECT_FALSE(bench_.unit.DriveConnected());
    const std::vector<std::string> heard = bench_.unit.Commands();
    // The search skips the first `commands` entries, so a "PL" sent before the run was ended
    // doesn't count. Take the count before the action that ends the run.
    EXPECT_TRUE(std::find(heard.begin() + static_cast<std::ptrdiff_t>(commands), heard.end(),
                          "PL") != heard.end());
    const rig::Recording after = Record(3s);
    EXPECT_THAT(PulsePeaks(after, 1), testing::IsEmpty()) << Log();
  }
};

TEST_F(ShockWaysOut, EndTestDuringTheRampCutsTheDriveFirst) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(StartUntil(", Equalize Pulse"));
  const size_t commands = bench_.unit.Commands().size();
  ASSERT_TRUE(PauseAndEndTest());
  ExpectSilenced(commands);
  EXPECT_EQ(driver_.Text("ShokSysStatus"), "Output Off");
  EXPECT_TRUE(Works("ShokRunBut"));
}

TEST_F(ShockWaysOut, TheEmergencyStopEndsATestThatWaitsForTheOperator) {
  ASSERT_TRUE(EqualiseFor(PulseTrigger::kManual));
  const size_t commands = bench_.unit.Commands().size();
  bench_.unit.SetEmergencyStop(true);
  ASSERT_TRUE(WaitForLog("Ext Emergency stop"));
  ASSERT_TRUE(WaitForEndOfStop());
  ExpectSilenced(commands);
  // Released, it lets the next test start.
  bench_.unit.SetEmergencyStop(false);
  EXPECT_TRUE(Works("ShokRunBut"));
}

TEST_F(ShockWaysOut, TheRunInputFiresOneFullPulseEachTimeItCloses) {
  ASSERT_TRUE(EqualiseFor(PulseTrigger::kExternal));
  const rig::Instant armed = std::chrono::steady_clock::now();
  // The recording serves as a two-second wait in which the armed run must fire nothing of its own
  // accord.
  ASSERT_TRUE(Record(2s).g[0].size() > 0);
  EXPECT_THAT(PulsePeaks(bench_.Since(armed), 27), testing::IsEmpty());

  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(WaitForLog("Status: Full Test Pulse"));
  ASSERT_TRUE(WaitFor([this] { return Works("ShokStopBut"); }));
  bench_.unit.SetExternalRun(false);
  forms::Wait(2s);
  // Still counted from the arming, so the one pulse is the total for closing the input, holding it
  // and opening it again.
  EXPECT_THAT(PulsePeaks(bench_.Since(armed), 27), testing::SizeIs(1)) << Log();
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitForEndOfStop());
}

TEST_F(ShockWaysOut, ALostEngineEndsAnAutomaticTestBeforeTheOperatorIsTold) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(StartUntil("Status: Full Test Pulse"));
  const size_t commands = bench_.unit.Commands().size();
  bool cut_before_box = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    // Sampled inside the prompt, before it is answered: a drive cut only after the operator's OK
    // would leave the flag false and the wait below would time out.
    cut_before_box = !bench_.unit.DriveConnected();
    EXPECT_THAT(box.Text(), testing::HasSubstr("Re-start this test"));
    box.Choose("OK");
  });
  KillEngine();
  ASSERT_TRUE(WaitFor([&] { return cut_before_box; }, Seconds(30))) << Log();
  ASSERT_TRUE(WaitForEndOfStop());
  ExpectSilenced(commands);
  EXPECT_TRUE(Works("ShokRunBut"));
}

TEST_F(ShockWaysOut, AnEngineLostInTheEqualisationIsToldAndLoggedWithTheDriveCutAndANewOne) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(StartUntil(", Equalize Pulse"));
  const size_t commands = bench_.unit.Commands().size();
  // Kept from before the kill, to tell a new engine from the old one's process number.
  const int lost = brantle::EngineProcessId();
  std::string told;
  bool cut = false, engine_again = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    told = box.Text();
    cut = !bench_.unit.DriveConnected();
    // Its help says that the engine has been started again.
    const int now = brantle::EngineProcessId();
    // Signal 0 delivers nothing; it only asks whether the process exists.
    engine_again = now > 0 && now != lost && ::kill(now, 0) == 0;
    box.Choose("OK");
  });
  KillEngine();
  ASSERT_TRUE(WaitFor([&] { return !told.empty(); }, Seconds(30))) << Log();
  EXPECT_THAT(told, testing::HasSubstr(kEngineLostText));
  EXPECT_THAT(told, testing::HasSubstr("Re-start this test"));
  EXPECT_TRUE(cut);
  EXPECT_TRUE(engine_again);
  ASSERT_TRUE(WaitForEndOfStop());
  ExpectSilenced(commands);
  EXPECT_EQ(TimesLogged(", Engine Stopped, Shut down"), 1) << Log();
  EXPECT_LT(Log().find(", Engine Stopped"), Log().find(", System Shutdown"));
}

TEST_F(ShockWaysOut, AUnitThatNeverConfirmsTheCutEndsTheStopWithMessage7001) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(StartUntil(", Equalize Pulse"));
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor([this] { return Works("ShokStopBut"); }));
  // Silenced only once the run has paused, so that it is the stop itself that gets no answer.
  bench_.unit.SetSilent(true);
  driver_.ExpectBox(kRunLostText);
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitForEndOfStop());
  // The unit, missing the PC, disconnects the amplifier of itself.
  EXPECT_TRUE(WaitForStillTable());
  EXPECT_TRUE(Works("ShokRunBut"));
}

TEST_F(ShockWaysOut, StopEndsTheBringUpOfASilentUnitAndLetsTheOperatorLeave) {
  ASSERT_NO_FATAL_FAILURE(Open());
  bench_.unit.SetSilent(true);
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  // The caption shows that the bring-up is under way; the next click on this button then stops
  // instead of starting.
  ASSERT_TRUE(WaitFor([this] { return driver_.Text("ShokRunBut") == "S&top"; }));
  driver_.ExpectBox(kRunLostText);
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_FALSE(bench_.unit.DriveConnected());
  EXPECT_TRUE(Works("ShokTestBut"));
}

TEST_F(ShockWaysOut, DemonstrationSendsNothingToTheUnitNorToTheTable) {
  ASSERT_NO_FATAL_FAILURE(Open([] { DemoMode = true; }));
  // Counted after opening, so whatever opening the screen sends is left out and the run itself
  // must add nothing.
  const size_t commands = bench_.unit.Commands().size();
  const rig::Instant started = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartUntil("Status: Full Test Pulse"));
  ASSERT_TRUE(PauseAndEndTest());
  EXPECT_EQ(bench_.unit.Commands().size(), commands);
  EXPECT_THAT(PulsePeaks(bench_.Since(started), 1), testing::IsEmpty());
}

}  // namespace
}  // namespace quorvel
