/*
 * Checks the ways in which a run of the engine can end or fail to start: on request, by signal, by
 * a crash, through a lost device, by the watchdog, or because the operator program is gone. The
 * tests bring the engine into a known state, cause one of these, and then look at silence, at the
 * card's controls and at the answer left in `EngAck`. Where a message box matters they launch the
 * scripted engine, which writes the box to a file. `OperatorLost` moves the operator into a
 * process of its own, so that it can be killed or suspended.
 */
#include <sys/syscall.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/host/process.h"
#include "tests/engine/engine_fixture.h"
#include "tests/rig/environment.h"
#include "tests/support/sandbox.h"

namespace dravek {
namespace {

using namespace brantle;
using namespace std::chrono_literals;
using rig::Seconds;
using testing::HasSubstr;

rig::Instant Now() { return std::chrono::steady_clock::now(); }

// Built into the same folder as the test program.
std::filesystem::path ScriptedEngine() { return host::ProgramFolder() / "scripted_engine"; }

// What the scripted engine's open box says, once there is one.
std::string OpenBox() {
  const std::filesystem::path file = host::ApplicationFolder() / "box";
  // The outcome is ignored, because a missing file turns into "no box" below and fails the
  // caller's comparison with a readable text.
  std::ignore = support::Eventually([&] { return exists(file); });
  return host::ReadFile(file).value_or("no box");
}

using EngineEnd = EngineOnRig;

TEST_F(EngineEnd, ACloseRequestOrASignalSilencesAndGivesEverythingBack) {
  // 0 stands for a close request here, and the others are sent as signals.
  for (const int signal : {0, SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    ASSERT_TRUE(PlaySine());
    // Shows that the run has changed the card's controls, without which finding them restored
    // would prove nothing.
    ASSERT_NE(rig_.Controls(), rig::CardControls{});
    signal == 0 ? callEngine(EngineRequest::CloseEngine) : ::kill(EngineProcessId(), signal);
    ExpectEngineGone();
  }
}

TEST_F(EngineEnd, LosingTheDisplayGivesEverythingBack) {
  // Set before the launch, because a process gets its environment when it starts.
  const rig::ScopedVariable scene("ENGINE_SCRIPT", "no display");
  // Leaving through exit(), the toolkit does not free its fonts.
  const rig::ScopedVariable leaks("LSAN_OPTIONS", "detect_leaks=0");
  ASSERT_TRUE(PlaySine(ScriptedEngine()));
  // The scripted engine waits for this word and then calls `exit()`, which does not run the
  // destructors of the local objects in `main`.
  Stats(SineDrvR) = 1;
  ExpectEngineGone();
}

TEST_F(EngineEnd, ACrashIsReportedAndSilentAndALaterRunGivesTheUsersLevelsBack) {
  // SIGKILL leaves the engine no chance to restore anything. The second run starts from the levels
  // that the first one left behind, and must not take them for the user's own.
  for (int crash = 0; crash < 2; ++crash) {
    ASSERT_TRUE(PlaySine());
    ::kill(EngineProcessId(), SIGKILL);
    EXPECT_TRUE(support::Eventually([] { return Stats(EngAck) == AckEngineGone; }));
    EXPECT_TRUE(rig_.WaitForSilence());
  }
  ASSERT_NE(rig_.Controls(), rig::CardControls{});
  ASSERT_TRUE(screen_.Launch("Sine"));
  callEngine(EngineRequest::CloseEngine);
  ExpectEngineGone();

  // After a clean end it is what the user has set since that counts.
  const rig::CardControls chosen_since{.playback_centibels = -300, .bass = 7};
  rig_.SetControls(chosen_since);
  ASSERT_TRUE(screen_.Launch("Sine"));
  callEngine(EngineRequest::CloseEngine);
  ASSERT_TRUE(screen_.WaitForEngineExit());
  EXPECT_EQ(rig_.Controls(), chosen_since);
}

TEST_F(EngineEnd, ALostOrFrozenInputEndsTheRun) {
  for (const auto& [fault, reason] : {std::pair(rig::Fault::kFailed, "input is lost"),
                                      {rig::Fault::kFrozen, "restarting it did not help"}}) {
    // The previous pass left its fault in place, and with it the engine could not start.
    rig_.SetCaptureFault(rig::Fault::kNone);
    ASSERT_TRUE(PlaySine());
    rig_.SetCaptureFault(fault);
    ExpectEngineGone();
    EXPECT_THAT(log_.Text(), HasSubstr(reason));
  }
}

TEST_F(EngineEnd, ALostOutputEndsTheRun) {
  ASSERT_TRUE(PlaySine());
  rig_.SetPlayFault(rig::Fault::kFailed);
  ASSERT_TRUE(screen_.WaitForEngineExit());
  EXPECT_EQ(Stats(EngAck), AckEngineGone);
  EXPECT_THAT(log_.Text(), HasSubstr("output is lost"));
}

TEST_F(EngineEnd, AMeasurementWithoutInputIsNeverAnsweredAsDone) {
  ASSERT_TRUE(PlaySine());
  rig_.SetCaptureFault(rig::Fault::kFailed);
  // It may stay unanswered or report the engine's end, as long as it does not pass for a reading.
  EXPECT_NE(screen_.Ask(EngineRequest::Measure), AckDone);
  ExpectEngineGone();
}

TEST_F(EngineEnd, AStalledInputThatARestartCuresIsNoReasonToEnd) {
  ASSERT_TRUE(PlaySine());
  const int starts = rig_.CaptureStarts();
  rig_.SetCaptureFault(rig::Fault::kFrozen);
  // The fault is lifted as soon as the engine has restarted the input. Left in place, it would end
  // the run as in `ALostOrFrozenInputEndsTheRun`.
  ASSERT_TRUE(support::Eventually([&] { return rig_.CaptureStarts() > starts; }));
  rig_.SetCaptureFault(rig::Fault::kNone);
  rig_.Record(2s);
  EXPECT_EQ(screen_.Ask(EngineRequest::Measure), AckDone);
  EXPECT_GT(Stats(SineMeasCh1), 100);
}

TEST_F(EngineEnd, TheWatchdogCountsFromTheRequestThatSetsItAndHeartbeatsHoldItOff) {
  ASSERT_TRUE(PlaySine());
  rig_.Record(2s);  // No time-out.
  Stats(WatchdogMs) = 1500;
  // The new time-out takes effect with the next request, which is the first heartbeat below.
  rig_.Record(0.5s);  // Not yet in force.

  // Any answer to a heartbeat would replace this value.
  Stats(EngAck) = AckMisfire;
  // Heartbeats every 50 ms for 3 s, twice the time-out. When they stop, the watchdog has to end
  // the run.
  for (const rig::Instant end = Now() + 3s; Now() < end; std::this_thread::sleep_for(50ms)) {
    ASSERT_TRUE(callEngine(EngineRequest::Heartbeat));
  }
  EXPECT_EQ(Stats(EngAck), AckMisfire) << "a heartbeat is not answered";
  ExpectEngineGone();
}

TEST_F(EngineEnd, AMasterVolumeThatCannotBeSetEndsTheRunAndSaysSo) {
  ASSERT_TRUE(screen_.Launch("ShockShort", ScriptedEngine()));
  // With the output broken the level cannot be applied, so the request below fails.
  rig_.SetPlayFault(rig::Fault::kFailed);
  EXPECT_FALSE(screen_.SetMaster(12345));
  EXPECT_EQ(Stats(EngAck), AckEngineGone);
  EXPECT_THAT(OpenBox(), HasSubstr("Failed to set Master volume to 12345"));
  EXPECT_FALSE(rig_.Capturing()) << "the card is let go while the box is open";
  // The box is still open, and the engine has to obey a close request all the same.
  callEngine(EngineRequest::CloseEngine);
  EXPECT_TRUE(screen_.WaitForEngineExit());
}

TEST_F(EngineEnd, RequestsAndTheMixerAreServedWhileABoxIsOpen) {
  for (const auto& [name, box] : {std::pair("about", "About Tolvane DSP Engine"),
                                  {"close", "Shutting down the DSP Engine"},
                                  {"mixer", "Do not adjust the mixer"}}) {
    SCOPED_TRACE(name);
    const rig::ScopedVariable scene("ENGINE_SCRIPT", name);
    // `OpenBox` would otherwise return the text left by the previous pass.
    remove(host::ApplicationFolder() / "box");
    ASSERT_TRUE(PlaySine(ScriptedEngine()));
    const rig::CardControls held = rig_.Controls();
    // For "mixer" the script does nothing; the box comes from changing the controls behind the
    // engine's back. Both times the engine has to put its own levels back. The name is a plain
    // character pointer, so it is compared through a `std::string`.
    for (int meddling = 0; meddling < (name == std::string("mixer") ? 2 : 0); ++meddling) {
      rig_.SetControls({});
      EXPECT_TRUE(support::Eventually([&] { return rig_.Controls() == held; }));
    }
    ASSERT_THAT(OpenBox(), HasSubstr(box));

    EXPECT_EQ(screen_.Ask(EngineRequest::StopOutput), AckDone);
    EXPECT_FALSE(rig_.Playing());
    callEngine(EngineRequest::CloseEngine);
    ExpectEngineGone();
  }
}

TEST_F(EngineEnd, ASecondLaunchTakesOverFromAnEngineThatIsPlaying) {
  ASSERT_TRUE(PlaySine());
  ASSERT_TRUE(screen_.Launch(""));
  EXPECT_TRUE(rig_.WaitForSilence(1s));
  // The first engine has ended by now, and its end must not have overwritten the answer given to
  // the second launch.
  EXPECT_EQ(Stats(EngAck), AckDone);
  callEngine(EngineRequest::CloseEngine);
  ExpectEngineGone();
}

using EngineStart = EngineOnRig;

TEST_F(EngineStart, FailsWithAReasonButNoAnswerAndGivesEverythingBack) {
  for (const auto& [fault, reason] : {std::pair(rig::Fault::kFailed, "no sound input device"),
                                      {rig::Fault::kFrozen, "input delivers nothing"}}) {
    rig_.SetCaptureFault(fault);
    // `Launch` would wait for an answer that never comes. Loading succeeds, since the process
    // itself does start.
    ASSERT_TRUE(screen_.Load("Sine"));
    ExpectAllGivenBack();
    EXPECT_EQ(Stats(EngAck), AckPending);
    EXPECT_THAT(log_.Text(), HasSubstr(reason));
  }
}

TEST_F(EngineStart, CanBeCalledOffByASignal) {
  ASSERT_TRUE(screen_.Load("LowGear"));
  // Capturing begins before the engine reports that it is ready, so the signal arrives in the
  // middle of the start.
  ASSERT_TRUE(support::Eventually([&] { return rig_.Capturing(); }));
  ::kill(EngineProcessId(), SIGTERM);
  ExpectAllGivenBack();
}

TEST_F(EngineStart, WithoutASoundDeviceSaysWhyAndExits) {
  const rig::AlsaConfiguration nothing("");
  // Run directly and to its end, without an operator. The quotes keep a path with spaces in one
  // piece.
  EXPECT_EQ(std::system(("'" + EngineProgramFile().string() + "' Sine").c_str()), 0);
  EXPECT_THAT(log_.Text(), HasSubstr("no sound output device"));
}

// Here the operator program is a process of its own.
class OperatorLost : public EngineOnRig {
 protected:
  ~OperatorLost() override {
    // The operator process would otherwise go on playing after a test that stopped early.
    if (operator_) operator_->Kill();
  }

  // The assertions in here end this function alone, so callers wrap it in
  // `ASSERT_NO_FATAL_FAILURE`.
  void Start(const std::filesystem::path& engine, int watchdog_ms) {
    const std::filesystem::path folder = support::Sandbox();
    operator_ = host::ChildProcess::Start(host::ProgramFolder() / "sine_operator",
                                          {folder, engine, std::to_string(watchdog_ms)});
    // The operator writes this file once its sine has started, so the id inside belongs to a
    // running engine.
    ASSERT_TRUE(support::Eventually([&] { return exists(folder / "engine"); }));
    engine_id_ = std::stoi(host::ReadFile(folder / "engine").value());
    // The engine is a child of the operator, not of this process, and cannot be waited for in the
    // usual way. A pidfd becomes readable when its process ends, and keeps meaning that process
    // even if the number is used again.
    engine_ = host::Descriptor(::syscall(SYS_pidfd_open, engine_id_, 0));
    ASSERT_TRUE(rig_.WaitForSound());
  }

  void ExpectWatchdogToFire() {
    ::kill(operator_->Id(), SIGSTOP);
    const rig::Instant suspended = Now();
    // Waits well beyond the time-out, so that a late end still gets its time recorded below.
    ASSERT_TRUE(engine_.WaitReadable(20s));
    ExpectAllGivenBack();
    const double silent_after = Seconds(rig_.LastSound() - suspended).count();
    RecordProperty("silent after", std::to_string(silent_after));
    // Written for the time-out of 4000 ms that both callers use. The last heartbeat went out
    // shortly before the suspension, so silence is due about 4 s after it.
    EXPECT_THAT(silent_after, testing::AllOf(testing::Gt(3.5), testing::Lt(5)));

    ::kill(operator_->Id(), SIGCONT);
    // Once resumed, the operator has to find `AckEngineGone` in the status words, although the
    // engine ended while it stood still.
    EXPECT_TRUE(support::Eventually([] { return exists(support::Sandbox() / "gone"); }));
  }

  // The names behind the engine's shared, writable mappings.
  std::vector<std::string> SharedMemory() const {
    std::vector<std::string> names;
    std::ifstream maps("/proc/" + std::to_string(engine_id_) + "/maps");
    for (std::string line; std::getline(maps, line);) {
      // The s in the permissions marks a mapping as shared. Mappings without a path have no slash
      // and are passed over.
      const bool shared = line.find(" rw-s ") != line.npos;
      if (shared && line.find('/') != line.npos) names.push_back(line.substr(line.find('/')));
    }
    return names;
  }

  std::unique_ptr<host::ChildProcess> operator_;
  int engine_id_ = 0;
  host::Descriptor engine_;
};

TEST_F(OperatorLost, KilledWithTheWatchdogOffTheEngineEndsWithinASecondAndLeavesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(EngineProgramFile(), 0));
  // Read while the engine lives, because its entry in /proc goes when it does.
  const std::vector<std::string> shared_memory = SharedMemory();
  operator_->Kill();
  const rig::Instant killed = Now();
  ASSERT_TRUE(engine_.WaitReadable(20s));
  const double exit_after = Seconds(Now() - killed).count();
  ExpectAllGivenBack();

  const double silent_after = Seconds(rig_.LastSound() - killed).count();
  RecordProperty("silent after", std::to_string(silent_after));
  RecordProperty("exit after", std::to_string(exit_after));
  EXPECT_LT(silent_after, 1);
  EXPECT_LT(exit_after, 1);

  // With an empty list the loop below would pass without checking anything.
  EXPECT_THAT(shared_memory, testing::Not(testing::IsEmpty()));
  for (const std::string& name : shared_memory) {
    // Linux adds " (deleted)" to the name of a file that has been unlinked, so such a name no
    // longer exists. A name in /SYSV is a System V segment, which can outlast its processes and is
    // not accepted here.
    EXPECT_FALSE(std::filesystem::exists(name) || name.starts_with("/SYSV")) << name;
  }
}

TEST_F(OperatorLost, SuspendedTheWatchdogEndsTheRun) {
  ASSERT_NO_FATAL_FAILURE(Start(EngineProgramFile(), 4000));
  ExpectWatchdogToFire();
}

TEST_F(OperatorLost, SuspendedTheWatchdogEndsTheRunUnderAnOpenAboutBox) {
  const rig::ScopedVariable scene("ENGINE_SCRIPT", "about");
  ASSERT_NO_FATAL_FAILURE(Start(ScriptedEngine(), 4000));
  // The box has to be open before the heartbeats stop, so that the watchdog runs out underneath
  // it.
  ASSERT_THAT(OpenBox(), HasSubstr("About Tolvane DSP Engine"));
  ExpectWatchdogToFire();
}

}  // namespace
}  // namespace dravek
