/*
 * Runs the random test against a simulated unit and shaker and checks that nothing moves the table
 * when it should not. Cases press buttons, switch the unit's emergency stop and run input, or
 * kill, suspend and cut off the engine and the unit. They then compare what the operator is told,
 * in status, log and boxes, with what the bench heard and whether the drive is connected. A case
 * starts with PressTest, and a resume needs a run that has shaken and been stopped. Prompts are
 * queued before the action that raises them, as an unexpected box fails the test.
 */
#include <array>
#include <thread>

#include "library/device_store.h"
#include "library/engine_side.h"
#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "platform/host/settings.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/rig/pulse_server.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;

class Interlocks : public RigRun {
 protected:
  /// As far as the table moving under the servo, which is sooner than the full test.
  [[nodiscard]] Result WaitForShaking() { return WaitForStatus("Pretest Equalize", 60s); }

  /// For long enough that any start under way would have made itself heard.
  void ExpectNothingStarts() {
    // The last sound must be the same after the wait, so the table has to be silent already when
    // this is called. A start that was heard and stopped again within the wait is caught too.
    const rig::Instant last_sound = bench_.LastSound();
    forms::Wait(6s);
    EXPECT_EQ(RanPhase, RandomPhase::kStopped);
    EXPECT_EQ(bench_.LastSound(), last_sound);
    EXPECT_FALSE(bench_.unit.DriveConnected());
  }

  // Ten minutes on and ten off within an hour: no period ends by itself during a case, so a change
  // of cycle comes from ChangeCycle.
  static void SetLongCycles() {
    SetRunTime("01:00:00");
    PgmParm.cycling = true;
    PgmParm.on_time = PgmParm.off_time = "00:10:00";
  }

  // Turns an on period into an off period or the reverse, so two calls in a row come back to the
  // period they began in.
  void ChangeCycle() {
    driver_.ExpectMenu("Change Vibration Cycle");
    driver_.Click("RrunTimerResetBut");
  }

  /// Presses a button that the unit's answer turns into Message 3004.
  void ExpectRefusal(std::string_view button) {
    // The box opens when the unit's answer arrives, which may be after the click has returned,
    // hence the wait. A box with another title is closed as well but leaves this false, and the
    // case fails.
    bool refused = false;
    driver_.ExpectPrompt([&refused](forms::Prompt& box) {
      refused = box.Title() == "Message 3004";
      box.Choose("OK");
    });
    driver_.Click(button);
    EXPECT_TRUE(WaitFor([&refused] { return refused; }));
  }
};

TEST_F(Interlocks, EmergencyStopSilencesTheShakerAndBlocksEveryRestart) {
  SetLongCycles();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());

  // Taken before the stop is pressed, so the four seconds below cover the whole way from the press
  // to the last sound.
  const rig::Instant pressed = host::Now();
  bench_.unit.SetEmergencyStop(true);
  ASSERT_TRUE(WaitForStatus("Emergency Stop"));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_LT(bench_.LastSound() - pressed, 4s);
  EXPECT_EQ(TimesLogged("Emerg Stop"), 1);

  bench_.unit.SetEmergencyStop(false);
  // Releasing the emergency stop must not give the test back. Resume, its key and a change of
  // cycle in both directions are tried in turn, and none may start the shaker.
  EXPECT_FALSE(Works("RrunResumeBut"));
  driver_.Press(Key::kF8);
  ChangeCycle();
  ChangeCycle();
  ExpectNothingStarts();

  bench_.unit.SetEmergencyStop(true);
  // After a reset the Run button can be pressed, but the unit refuses while its emergency stop is
  // held. The refused start must not be carried out once the stop is released.
  driver_.Click("RrunResetBut");
  ExpectRefusal("RrunRunBut");
  bench_.unit.SetEmergencyStop(false);
  ExpectNothingStarts();
  EXPECT_TRUE(Works("RrunRunBut"));
}

TEST_F(Interlocks, AStartThatIsStillWaitingCanBeCalledOff) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  driver_.Click("RrunStopBut");
  ExpectNothingStarts();

  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  ASSERT_TRUE(Stop());
  // Stop comes first because the second pass needs a Resume button that still works.
  for (const char* button : {"RrunStopBut", "RrunResetBut"}) {
    SCOPED_TRACE(button);
    driver_.Click("RrunResumeBut");
    // The drive is connected before the table moves, so the button falls in the middle of the
    // resume.
    ASSERT_TRUE(WaitFor([this] { return bench_.unit.DriveConnected(); }));
    driver_.Click(button);
    ExpectNothingStarts();
  }
}

TEST_F(Interlocks, ResumeDoesNotLieInWaitForAnEmergencyStopToBeReleased) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  ASSERT_TRUE(Stop());

  bench_.unit.SetEmergencyStop(true);
  // The refusal ends the request. If it were kept, letting go of the emergency stop would start
  // the shaker with nobody pressing anything.
  ExpectRefusal("RrunResumeBut");
  bench_.unit.SetEmergencyStop(false);
  ExpectNothingStarts();
  EXPECT_FALSE(Works("RrunResumeBut"));
}

TEST_F(Interlocks, AnEmergencyStopOnTheWayDownStillForbidsResume) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  driver_.Click("RrunStopBut");
  // Pressed while the ordinary stop is still under way. That stop would allow a resume, and the
  // emergency must take this away.
  bench_.unit.SetEmergencyStop(true);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Emerg Stop"), 1);
  EXPECT_FALSE(Works("RrunResumeBut"));
}

TEST_F(Interlocks, TheRunInputStartsAndStopsOnlyATestThatIsArmed) {
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  // With external start chosen, Run merely connects the drive and waits for the input. The
  // connection is the sign that the test is armed.
  const auto arm = [this] {
    driver_.Click("RrunRunBut");
    return WaitFor([this] { return bench_.unit.DriveConnected(); });
  };

  ASSERT_TRUE(arm());
  EXPECT_EQ(driver_.Text("RrunRunBut"), "External Control");
  // Stop disarms the test, so the input that comes next finds nothing to start.
  driver_.Click("RrunStopBut");
  bench_.unit.SetExternalRun(true);
  ExpectNothingStarts();

  bench_.unit.SetExternalRun(false);
  ASSERT_TRUE(arm());
  // Armed with the input off, the test has to stay stopped until the input comes on.
  forms::Wait(3s);
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(WaitForShaking());
  EXPECT_EQ(TimesLogged("Ext. Start"), 1);
  EXPECT_GT(TrueGrms(1s), 1);

  bench_.unit.SetExternalRun(false);
  ASSERT_TRUE(WaitForStillTable(5s));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("External Stop"), 1);
  // The ampersand marks the button's access key. This caption shows that the test is no longer
  // armed and must be enabled anew.
  EXPECT_EQ(driver_.Text("RrunRunBut"), "Ex&ternal Enable");
}

TEST_F(Interlocks, InACycledTestTheRunInputResumesUntilStopIsPressed) {
  SetLongCycles();
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  // The input is on before Run is pressed, so the test starts without a further change of it.
  bench_.unit.SetExternalRun(true);
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());

  const auto stop_by_input = [this] {
    // Waits for the phase alone. The second use below presses Stop straight after it, while the
    // first waits for the end of the stop.
    bench_.unit.SetExternalRun(false);
    return WaitFor([] { return RanPhase == RandomPhase::kStopped; });
  };
  ASSERT_TRUE(stop_by_input());
  ASSERT_TRUE(WaitForEndOfStop());
  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(WaitForLog("Ext. Resume"));
  ASSERT_TRUE(WaitFor([this] { return rig::Rms(bench_.Last(0.2s).g[0]) > 1; }));

  ASSERT_TRUE(stop_by_input());
  // Stop takes away the input's right to resume, although the test had already been halted by the
  // input.
  ASSERT_TRUE(Stop());
  bench_.unit.SetExternalRun(true);
  ExpectNothingStarts();
}

TEST_F(Interlocks, AnOnPeriodGivesWayToTheOperatorAndToTheRunInput) {
  SetLongCycles();
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(StartToFullTest());
  // Ends the on period by hand. The calls below go to on, to off, and to on again with the input
  // off.
  ChangeCycle();
  ASSERT_TRUE(WaitForEndOfStop());

  ChangeCycle();
  ChangeCycle();  // Off again, before the unit has answered.
  ExpectNothingStarts();

  bench_.unit.SetExternalRun(false);
  // An on period needs the run input as well: with it off the period begins without a resume, and
  // switching the input on brings the resume.
  ChangeCycle();
  ExpectNothingStarts();
  EXPECT_EQ(TimesLogged("Ext. Resume"), 0);

  bench_.unit.SetExternalRun(true);
  EXPECT_TRUE(WaitForLog("Ext. Resume"));
}

TEST_F(Interlocks, TheMomentaryCutOfAResumedDriveIsAnEmergencyStop) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  ASSERT_TRUE(Stop());
  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForLog("Man. Resume"));

  // Pressed and released with nothing in between, so looking at the button's present state could
  // find it up again. The cut itself has to count as an emergency stop.
  bench_.unit.SetEmergencyStop(true);
  bench_.unit.SetEmergencyStop(false);
  EXPECT_TRUE(WaitForLog("Emerg Stop"));
}

TEST_F(Interlocks, AHangInADialogSilencesTheShakerAndIsNoTestTime) {
  // Shorter than the 16 seconds of the hang. If the hang counted as test time, the timer would run
  // out and log its own shutdown.
  SetRunTime("00:00:15");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());

  const rig::Instant hung = host::Now();
  driver_.ExpectPrompt([](forms::Prompt& menu) {
    std::this_thread::sleep_for(16s);
    menu.Dismiss();
  });
  // The engine closes for want of word from this program, and says why it stopped.
  driver_.ExpectBox(kEngineLostText);
  driver_.Click("LogPrintBut");
  // The program is asleep throughout the hang, so this silence cannot be its doing.
  EXPECT_LT(bench_.LastSound() - hung, 7s);
  EXPECT_EQ(brantle::EngineStatus(), 0);

  ASSERT_TRUE(WaitForLog("Drvr Sht Dn"));
  EXPECT_EQ(TimesLogged("Timer Shutdn"), 0);
  // Times of fixed width with leading zeros sort as text in the same order as in time.
  EXPECT_LT(driver_.Text("RrunFullTstTime"), "00:00:08");
}

// One way to lose the engine or the unit during a full test, with what the operator must then see.
// The code is the end of the box's text and told is its beginning.
struct Loss {
  const char* name;
  const char* code;
  const char* told;    ///< What the box says happened.
  const char* logged;  ///< The cause in the log.
  std::function<void(rig::Bench&)> cause;
};

// GoogleTest calls this to name the case in a failure message, where it would otherwise print the
// bytes of the struct.
void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class LostLink : public Interlocks, public testing::WithParamInterface<Loss> {};

TEST_P(LostLink, StopsTheTestTellsWhyAndAllowsAFreshStart) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  driver_.ExpectMenu("Total Full Test Time");
  driver_.Click("RrunTimerResetBut");
  forms::Wait(2s);
  // Counted before the loss, so that the case can demand at least one more PL command because of
  // it.
  const int sent_before = TimesSent("PL");

  bool told = false;
  // These checks run while the box is open: the drive must be off and the meter at zero by the
  // time the operator is told, not after the answer.
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::StartsWith(GetParam().told));
    EXPECT_THAT(box.Text(), testing::EndsWith(GetParam().code));
    EXPECT_FALSE(bench_.unit.DriveConnected());
    EXPECT_EQ(Reading("RrunAccelMeter"), 0) << "Shows a level that the table no longer has.";
    told = true;
    box.Choose("OK");
  });
  GetParam().cause(bench_);
  ASSERT_TRUE(WaitFor([] { return RanPhase == RandomPhase::kStopped; }, 8s));
  // Made into a string so that the words are compared and not the two pointers.
  if (GetParam().told == std::string(kEngineLostText)) {
    EXPECT_EQ(Reading("RrunAccelMeter"), 0) << "Shows a level that no engine measures.";
  }
  // Read after the stop. A reset must leave this time as it is.
  const std::string full_test_time = driver_.Text("RrunFullTstTime");
  ASSERT_TRUE(WaitForStillTable(3s));
  bench_.unit.SetSilent(false);
  ASSERT_TRUE(WaitFor([&told] { return told; }, 30s));
  EXPECT_GT(TimesSent("PL"), sent_before);
  EXPECT_EQ(TimesLogged(GetParam().logged), 1);
  // Either cause may be logged, but the two together just once, so a single loss is not recorded
  // as two shutdowns.
  EXPECT_EQ(TimesLogged("Quorvel ShtDn") + TimesLogged("Drvr Sht Dn"), 1);

  driver_.Click("RrunResetBut");
  ASSERT_TRUE(WaitFor([this] { return Works("RrunRunBut"); }));
  EXPECT_EQ(driver_.Text("RrunFullTstTime"), full_test_time);
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(10s);
  EXPECT_NEAR(TrueGrms(4s), kProfileGrms, 1);
}

// A killed engine and one that merely stops answering must give the same text, code and log entry.
// The same goes for a unit that falls silent and one whose watch on the PC trips.
INSTANTIATE_TEST_SUITE_P(
    , LostLink,
    testing::Values(Loss{"EngineKilled", "/SE 9", kEngineLostText, "Drvr Sht Dn",
                         [](auto&) { KillEngine(); }},
                    Loss{"EngineSuspended", "/SE 9", kEngineLostText, "Drvr Sht Dn",
                         [](auto& bench) { bench.Suspend(brantle::EngineProcessId()); }},
                    Loss{"UnitSilent", "/SN", kRunLostText, "Quorvel ShtDn",
                         [](auto& bench) { bench.unit.SetSilent(true); }},
                    Loss{"UnitMissedThePc", "/SN", kRunLostText, "Quorvel ShtDn",
                         [](auto& bench) { bench.unit.TripPcWatch(); }}),
    [](const auto& loss) { return loss.param.name; });

TEST_F(Interlocks, AnEngineLostWhileNothingRunsIsBackBeforeTheNextStart) {
  ASSERT_TRUE(PressTest());
  const int lost = brantle::EngineProcessId();
  KillEngine();
  // A status of 1 alone could still be that of the lost engine, so the process must be another one
  // too.
  ASSERT_TRUE(WaitFor(
      [lost] { return brantle::EngineStatus() == 1 && brantle::EngineProcessId() != lost; }));
  ASSERT_TRUE(WaitForStatus("Engine Ready"));
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  // Nothing was running, so the loss must not appear in the log as the end of a test.
  EXPECT_EQ(TimesLogged("Quorvel ShtDn"), 0);
  EXPECT_GT(TrueGrms(1s), 1);
}

// A way for the engine to fail before it has ever been ready, unlike Loss, which strikes during a
// full test.
struct StartFailure {
  const char* name;
  bool dies;  ///< Or it stays, and never answers.
  const char* status;
  const char* told;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class FailedStart : public Interlocks, public testing::WithParamInterface<StartFailure> {};

TEST_P(FailedStart, IsReportedAndLeavesExitAndANewStartWorking) {
  ASSERT_TRUE(ShowRunScreen());
  const int failing = brantle::EngineProcessId();
  // Suspended as soon as the screen is up, before the engine can report ready. The check of its
  // answer below fails the case if it was quicker.
  bench_.Suspend(failing);
  std::array<float, brantle::kStatsWords> stats{};
  brantle::getStats(stats.data());
  ASSERT_EQ(stats[brantle::EngAck], brantle::AckPending) << "It was ready already.";

  driver_.ExpectBox(GetParam().told);
  if (GetParam().dies) KillEngine();
  ASSERT_TRUE(WaitForStatus(GetParam().status));
  EXPECT_FALSE(Works("RrunRunBut"));
  // An engine that cannot run here would only fail again: the next one waits for the operator.
  EXPECT_EQ(brantle::EngineProcessId(), failing);

  // Leaving the screen and coming back is the operator's way to a new engine, and it must work
  // after either failure.
  ASSERT_TRUE(Exit());
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  EXPECT_GT(TrueGrms(1s), 1);
}

INSTANTIATE_TEST_SUITE_P(, FailedStart,
                         testing::Values(StartFailure{"EngineDies", true, "Engine Shutdown",
                                                      kEngineEndedText},
                                         StartFailure{"EngineNeverAnswers", false,
                                                      "Engine Not Ready", kEngineNotReadyText}),
                         [](const auto& failure) { return failure.param.name; });

TEST_F(Interlocks, AnEngineLostOnTheWayDownOrUpAgainHoldsNothingUp) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());

  driver_.Click("RrunStopBut");
  KillEngine();
  // The engine is gone before it could finish the way down, so the drive has to be disconnected
  // without it.
  EXPECT_TRUE(WaitFor([this] { return !bench_.unit.DriveConnected(); }, 3s));
  ASSERT_TRUE(WaitForEndOfStop());
  // The stop was the operator's and was completed, so losing the engine on the way does not forbid
  // a resume.
  ASSERT_TRUE(WaitFor([this] { return Works("RrunResumeBut"); }));

  driver_.ExpectBox("/SE 5");
  // The engine still exists but cannot answer, so the resume has to give up by itself. Afterwards
  // a new engine is ready but the old run can no longer be resumed.
  bench_.Suspend(brantle::EngineProcessId());
  driver_.Click("RrunResumeBut");
  ASSERT_TRUE(WaitForLog("Drvr Sht Dn", 1, 40s));
  ASSERT_TRUE(WaitForStatus("Engine Ready"));
  EXPECT_FALSE(bench_.unit.DriveConnected());
  EXPECT_FALSE(Works("RrunResumeBut"));
}

/// A computer whose only way to a sound card is a sound server.
class ThroughASoundServer : public Interlocks {
 protected:
  // A member is built with the fixture object and so before SetUp, which means the server is there
  // when the screen first opens.
  rig::PulseServer server_{support::Sandbox() / "pulse"};
};

TEST_F(ThroughASoundServer, TheOperatorHearsOnceBeforeTheFirstStartThatOtherSoundsReachTheShaker) {
  // Expected once for two visits to the screen: the warning must not come back after Exit.
  driver_.ExpectBox("sound server");
  ASSERT_TRUE(PressTest());
  EXPECT_EQ(brantle::FetchStats()[brantle::SharedDrive], 1);
  // A second box here would fail the test.
  ASSERT_TRUE(Exit());
  ASSERT_TRUE(PressTest());
}

TEST_F(Interlocks, AChosenCardThatIsGoneIsNamedBeforeTheFirstStartWithWhatStandsIn) {
  const std::string usb = "plughw:CARD=CODEC,DEV=0";
  // Stored before the first PressTest, so the missing card is already the chosen one when the
  // screen opens. The call gives something true on failure, hence ASSERT_FALSE.
  ASSERT_FALSE(host::ChangeSettings([&](host::Settings& store) {
    for (const char* value : {brantle::kOutputDeviceValue, brantle::kInputDeviceValue}) {
      store.Set(brantle::kDeviceKey, value, usb);
    }
  }));
  std::string told;
  // A prompt handler and not ExpectBox, because Run must be seen to be off while the box is still
  // open.
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    told = box.Text();
    EXPECT_FALSE(Works("RrunRunBut"));
    box.Choose("OK");
  });
  ASSERT_TRUE(PressTest());
  EXPECT_THAT(told, testing::HasSubstr("chosen for the shaker, \"" + usb + "\", are not there"));
  EXPECT_THAT(told, testing::HasSubstr("The engine uses \"default\" in their place"));
  // Kept, so that the card is used again when it is back.
  EXPECT_EQ(host::ReadSettings().Text(brantle::kDeviceKey, brantle::kOutputDeviceValue), usb);
  EXPECT_EQ(host::ReadSettings().Text(brantle::kDeviceKey, brantle::kInputDeviceValue), usb);
  // A second box here would fail the test.
  ASSERT_TRUE(Exit());
  ASSERT_TRUE(PressTest());
}

TEST_F(Interlocks, ADemonstrationDrivesNothingAndOperateBringsTheEngineBack) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunDemoBut");
  ASSERT_TRUE(WaitFor([] { return !brantle::EngineWindowExists(); }));
  ASSERT_TRUE(WaitForStatus("Engine Ready"));
  // Counted once the demonstration's engine is ready, so commands sent while changing over are
  // left out. A whole start and stop must then add none.
  const size_t commands = bench_.unit.Commands().size();
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  ASSERT_TRUE(Stop());
  EXPECT_EQ(bench_.unit.Commands().size(), commands);

  EXPECT_EQ(driver_.Text("RrunDemoBut"), "Operate");
  // The same button leads back, and the run that follows must really shake the table, which the
  // demonstration did not.
  driver_.Click("RrunDemoBut");
  ASSERT_TRUE(WaitForStatus("Engine Ready"));
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForShaking());
  EXPECT_GT(TrueGrms(1s), 1);
}

}  // namespace
}  // namespace quorvel
