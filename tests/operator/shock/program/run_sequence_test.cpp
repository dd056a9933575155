/*
 * Runs whole shock tests on the screen in demonstration mode, the way an operator would, and reads
 * the outcome back from what the screen shows. Each test calls `Open` with its change to the
 * program, then `PressTest`, and only then clicks the run button. That button's caption is the
 * main sign of where the run stands: "S&top" while it goes, "Con&tinue" when paused, a trigger
 * caption when a full test is offered. Steps that later ones depend on are asserted, so a scenario
 * stops at the first one that fails.
 */
#include "library/operator_side.h"
#include "platform/text/numbers.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/support/eventually.h"

namespace quorvel {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr forms::Modifiers kCtrlShift{.shift = true, .ctrl = true};

/// While it holds, no pulse leaves: every pulse sent is counted at once.
testing::AssertionResult NothingFiresFor(forms::Driver& driver, std::chrono::seconds time) {
  // The count is compared with its value on entry, so a pulse shown before the call does not
  // matter.
  const std::string count = driver.Text("ShokPulseDisp");
  const auto fired = [&] { return driver.Text("ShokPulseDisp") != count; };
  // A change ends the wait at once, while success always takes the full `time`.
  if (forms::WaitUntil(fired, time)) {
    return testing::AssertionFailure()
           << "A pulse left: " << driver.Text("ShokPulseDisp") << ". The log:\n"
           << driver.Text("ShokTstLog");
  }
  return testing::AssertionSuccess();
}

/// The engine is lost in a test that nobody need watch: the test ends before the operator is asked
/// to start it again, and nothing fires after.
void ExpectALostEngineToEndTheTest(forms::Driver& driver) {
  // The box is announced before the engine is killed, since it can come up while the waits below
  // are running.
  driver.ExpectBox("Re-start this test");
  KillEngine();
  // The caption shows that the run is over, and the disabled button that no new one can be started
  // at that moment.
  const auto ended = [&] {
    return driver.Text("ShokRunBut") == "S&tart" && !driver.Find("ShokRunBut").Enabled();
  };
  EXPECT_TRUE(forms::WaitUntil(ended, std::chrono::seconds(30))) << driver.Text("ShokTstLog");
  EXPECT_TRUE(NothingFiresFor(driver, std::chrono::seconds(10)));
  // A test cut short by the loss must not be logged as one that ran its course.
  EXPECT_THAT(driver.Text("ShokTstLog"), Not(HasSubstr(", Test Complete")));
}

TEST_F(ShockDemo, AnAutomaticTestFiresItsCountThenStartsAgainFromNought) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_TRUE(WaitForRunButton(" Au&to Run", Seconds(60)));
  EXPECT_EQ(PulsesShown(), 5);
  EXPECT_EQ(driver_.Text("ShokSysStatus"), "Ready- Auto Test Run");
  EXPECT_EQ(TimesLogged(", Test Complete"), 1);

  // The count still reads 5 and the caption is still the one awaited below. Seeing the count drop
  // first keeps the next wait from passing on what the first run left behind.
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor([this] { return PulsesShown() < 5; }));
  ASSERT_TRUE(WaitForRunButton(" Au&to Run", Seconds(60)));
  EXPECT_EQ(PulsesShown(), 5);
  EXPECT_EQ(TimesLogged(", Test Complete"), 2);
}

TEST_F(ShockDemo, ContinueFiresThePulsesThatAreLeftEvenTheLastOne) {
  // A pulse every 2 s leaves time to stop between two.
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.repetition_seconds = 2; }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  // With four of five pulses sent, the 2 s interval leaves room to stop before the fifth. The long
  // wait also covers the equalisation that comes first.
  ASSERT_TRUE(
      WaitFor([this] { return PulsesShown() == 4 && RunButton() == "S&top"; }, Seconds(120)));
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton("Con&tinue"));
  EXPECT_EQ(TimesLogged(", Manual Stop Test"), 1);
  // Ten seconds is five intervals of 2 s, so a sequence that had not really stopped would show
  // itself.
  ASSERT_TRUE(NothingFiresFor(driver_, Seconds(10)));

  // Only the fifth pulse is owed: the count goes from 4 to 5 instead of starting again, and the
  // completion is logged once.
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton(" Au&to Run"));
  EXPECT_EQ(PulsesShown(), 5);
  EXPECT_EQ(TimesLogged(", Test Complete"), 1);
}

TEST_F(ShockDemo, AOnePulseTestHeldAfterEqualisationFiresItsPulse) {
  ASSERT_NO_FATAL_FAILURE(Open([] {
    PgmParm.hold_after_equalisation = true;
    PgmParm.total_pulses = 1;
  }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // The trailing space matters: a held test shows its level after the words, as in " Au&to Run
  // 30.00g". The caption awaited after the click has no level, so the wait cannot pass before the
  // run has moved on.
  ASSERT_THAT(RunButton(), HasSubstr("Au&to Run "));
  EXPECT_EQ(PulsesShown(), 0);

  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton(" Au&to Run"));
  EXPECT_EQ(PulsesShown(), 1);
}

TEST_F(ShockDemo, ResetWhileAPulseIsBeingMadeFiresNothingLater) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.pulse_trigger = PulseTrigger::kManual; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  ASSERT_THAT(RunButton(), HasSubstr("Pu&lse"));

  // The click asks the engine for the drive and returns; Reset comes before the answer.
  driver_.Click("ShokRunBut");
  // The bar at 1 shows that the drive is still being made, without which Reset would be tried on a
  // run at rest.
  ASSERT_EQ(driver_.Find<forms::ProgressBar>("CalcBar").Value(), 1);
  ASSERT_TRUE(Works("ShokResetBut"));
  driver_.Click("ShokResetBut");
  EXPECT_EQ(RunButton(), "S&tart");
  EXPECT_EQ(driver_.Text("ShokSysStatus"), "Ready");
  EXPECT_TRUE(NothingFiresFor(driver_, Seconds(20)));
}

/// The summary's average peak of channel 1, in g.
double AverageShown(const std::string& log) {
  // The number is read from just after the first label found. Without a label the result is -1,
  // which passes neither the check for about 30 g nor a wait for a value above 0.
  constexpr std::string_view kAverage = "Avg. Ch1 pk Accel: ";
  const size_t at = log.find(kAverage);
  return at == log.npos ? -1
                        : text::LeadingNumber(std::string_view(log).substr(at + kAverage.size()));
}

TEST_F(ShockDemo, APulseAtALoweredReferenceIsNeitherCountedNorAveraged) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.pulse_trigger = PulseTrigger::kManual; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForRunButton("Pu&lse"));
  ASSERT_EQ(PulsesShown(), 1);
  const double average = AverageShown(Log());
  ASSERT_NEAR(average, 30, 3);

  ASSERT_TRUE(Works("ShokDnBut"));
  driver_.Click("ShokDnBut");
  driver_.Click("ShokRunBut");
  // The button must be seen disabled first, otherwise the wait below could pass before the pulse
  // had even begun.
  ASSERT_FALSE(Works("ShokRunBut"));
  ASSERT_TRUE(WaitFor([this] { return Works("ShokRunBut"); }));
  EXPECT_EQ(PulsesShown(), 1);
  // Exact equality is meant: both values are read from the shown text, and a second, lower pulse
  // in the average would change it.
  EXPECT_EQ(AverageShown(Log()), average);
}

TEST_F(ShockDemo, ATestStoppedBeforeItsFirstFullPulseSaysItHadNoneAndKeepsNothingOfTheLast) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(RunToCompletion());
  ASSERT_THAT(Log(), HasSubstr("   Full Test Pulses: 5\r\n"));
  ASSERT_THAT(Log(), Not(HasSubstr("   Test End Time: --")));
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitForEndOfStop());

  // The log may still hold ramp pulses of the completed test, so the wait is for one more than are
  // there now. The stop then falls in the equalisation, before any pulse at full level.
  const int ramp_pulses = TimesLogged(", Equalize Pulse");
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForLog(", Equalize Pulse", ramp_pulses + 1));
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor([this] { return Works("ShokStopBut"); }));
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitForEndOfStop());
  for (const std::string_view line : {"   Full Test Pulses: 0\r\n", "   Avg. Ch1 pk Accel: --\r\n",
                                      "   Avg. Ch2 pk Accel: --\r\n", "   Test End Time: --\r\n"}) {
    EXPECT_THAT(Log(), HasSubstr(line));
  }
}

TEST_F(ShockDemo, AnEngineLostDuringTheAutomaticTestEndsItAndNothingFiresAfter) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.repetition_seconds = 2; }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return PulsesShown() >= 1 && RunButton() == "S&top"; }, Seconds(120)));
  ExpectALostEngineToEndTheTest(driver_);
}

TEST_F(ShockDemo, AnAutomaticFullTestAfterManualEqualisationEndsWhenTheEngineIsLost) {
  ASSERT_NO_FATAL_FAILURE(Open([] {
    PgmParm.manual_equalisation = true;
    // Long enough between two pulses that no step is under way when the watchdog finds the loss.
    PgmParm.repetition_seconds = 8;
  }));
  ASSERT_TRUE(PressTest());
  // The operator fires each pulse of the run-up, until the automatic test is offered.
  for (int click = 0; !RunButton().starts_with(" Au&to Run"); ++click) {
    ASSERT_LT(click, 30) << Log();
    // Time stamps contain ", ", so any new log line raises this count. The button is clickable
    // before the click too, and only the new line proves that the click was acted on.
    const int lines = TimesLogged(", ");
    driver_.Click("ShokRunBut");
    ASSERT_TRUE(
        WaitFor([&] { return Works("ShokRunBut") && TimesLogged(", ") > lines; }, Seconds(60)));
  }
  driver_.Click("ShokRunBut");
  // The first pulse judged.
  ASSERT_TRUE(WaitFor([this] { return AverageShown(Log()) > 0; }, Seconds(60)));
  ExpectALostEngineToEndTheTest(driver_);
}

TEST_F(ShockDemo, AnEngineLostJustBeforeEndTestIsStillToldAndStartedAgain) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.repetition_seconds = 2; }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return PulsesShown() >= 1 && RunButton() == "S&top"; }, Seconds(120)));
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor([this] { return Works("ShokStopBut"); }));

  // The old process number is kept so that the engine found later is known to be a new one.
  const int lost = brantle::EngineProcessId();
  KillEngine();
  // No event runs meanwhile, so End Test finds the engine gone before the watchdog does.
  ASSERT_TRUE(support::Eventually([] { return brantle::EngineStatus() == 0; }));
  // Announced before the click because End Test is what runs into the missing engine.
  driver_.ExpectBox("Re-start this test");
  driver_.Click("ShokStopBut");
  ASSERT_TRUE(WaitFor([&] {
    return brantle::EngineProcessId() != lost && brantle::EngineWindowExists() &&
           Works("ShokRunBut");
  }));
  EXPECT_TRUE(NothingFiresFor(driver_, Seconds(5)));
}

TEST_F(ShockDemo, TheServoHoldPressFiresNothingAndEscStillStops) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.repetition_seconds = 2; }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(
      WaitFor([this] { return PulsesShown() >= 1 && RunButton() == "S&top"; }, Seconds(120)));

  // With both keys held, the click switches the servo hold on and the next such click switches it
  // off. The run goes on meanwhile, so the caption stays "S&top" and no stop is logged.
  driver_.Click("ShokRunBut", {.modifiers = kCtrlShift});
  EXPECT_EQ(driver_.Text("ShokSysStatus"), "Auto Test Servo Hold");
  EXPECT_EQ(RunButton(), "S&top");
  EXPECT_EQ(TimesLogged(", Manual Stop Test"), 0);
  driver_.Click("ShokRunBut", {.modifiers = kCtrlShift});
  EXPECT_EQ(driver_.Text("ShokSysStatus"), "Auto Test Run");

  // The swallowed click does not swallow the next one, however it comes.
  driver_.Press(forms::Key::kEscape);
  EXPECT_EQ(TimesLogged(", Manual Stop Test"), 1);
  EXPECT_TRUE(WaitForRunButton("Con&tinue"));
}

TEST_F(ShockDemo, ACtrlClickInDemonstrationStartsATestAndNoCalibration) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut", {.modifiers = forms::kCtrl});
  // The calibration panel stays hidden and the click counts as an ordinary manual start.
  EXPECT_FALSE(driver_.Find("EqPanel").Visible());
  EXPECT_EQ(TimesLogged(", Manual Test Start"), 1);
  EXPECT_EQ(RunButton(), "S&top");
}

}  // namespace
}  // namespace quorvel
