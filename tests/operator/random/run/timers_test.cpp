/*
 * Plays runs on the demo shaker to check the run timers, the vibration cycle and the change of
 * day. Run times and cycles are set before Test is pressed; the run is then brought to full test
 * or into an off period, and forms::Wait lets time pass. Where one late tick is wanted, the
 * simulated clock jumps in a single step. The timers are read back in seconds from the screen's
 * own text.
 */
#include "platform/text/times.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

class RunTimers : public DemoRun {
 protected:
  static void SetCycle(const std::string& on, const std::string& off) {
    PgmParm.cycling = true;
    PgmParm.on_time = on;
    PgmParm.off_time = off;
  }

  double Shown(std::string_view timer) const {
    return static_cast<double>(text::ParseHms(driver_.Text(timer)).value().count());
  }

  // The menu's answer is lined up before the click, because the click is what opens the menu.
  void ChooseReset(std::string item) {
    driver_.ExpectMenu(std::move(item));
    driver_.Click("RrunTimerResetBut");
  }
};

TEST_F(RunTimers, ALateTickLosesNothingAndAHoldCountsNothing) {
  SetRunTime("01:00:00");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(55s);
  // The jump arrives as one late tick: 55 s, 75 s and 10 s must add up to 140 s at full test.
  host::SimulatedClock::Current()->Advance(75s);
  forms::Wait(10s);
  EXPECT_NEAR(Shown("RrunFullTstTime"), 140, 1);
  EXPECT_EQ(Shown("RrunFullTstTime") + Shown("RrunTmRemTimer"), 3600);

  driver_.Click("RrunTimerHoldBut");
  const double elapsed = Shown("RrunElapTime");
  forms::Wait(100s);
  driver_.Click("RrunTimerHoldBut");
  // The extra half second keeps the reading off the edge of a second, so the exact comparison with
  // 10 s more holds.
  forms::Wait(10500ms);
  EXPECT_EQ(Shown("RrunElapTime"), elapsed + 10);
  EXPECT_NEAR(Shown("RrunFullTstTime"), 150, 1);

  ASSERT_TRUE(Stop());
  forms::Wait(20s);
  EXPECT_NEAR(Shown("RrunFullTstTime"), 150, 1);
  // Elapsed time runs on after the stop, 10 s before it and 20 s since, while full test time stays
  // at 150 s.
  EXPECT_GE(Shown("RrunElapTime"), elapsed + 30);
}

TEST_F(RunTimers, EachResetClearsItsOwnTimer) {
  SetRunTime("00:10:00");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const struct {
    const char* item;
    bool elapsed, full_test, remaining;
  } kResets[] = {
      {"Total Elapsed Time", true, false, false},
      {"Total Full Test Time", false, true, false},
      {"Remaining Test Time", false, false, true},
      {"Complete Reset", true, true, true},
  };
  for (const auto& reset : kResets) {
    SCOPED_TRACE(reset.item);
    // Time has to pass before each reset, or a timer left alone could still stand at the value
    // that counts as cleared.
    forms::Wait(5s);
    ChooseReset(reset.item);
    EXPECT_EQ(Shown("RrunElapTime") == 0, reset.elapsed);
    EXPECT_EQ(Shown("RrunFullTstTime") == 0, reset.full_test);
    EXPECT_EQ(Shown("RrunTmRemTimer") == 600, reset.remaining);
  }
}

TEST_F(RunTimers, CyclesShareOutTheRunTimeAndF8RunsItAgain) {
  SetRunTime("00:02:30");
  SetCycle("00:01:00", "00:00:40");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  for (int cycle = 1; cycle <= 2; ++cycle) {
    const host::Instant on = host::Now();
    ASSERT_TRUE(WaitForLog("T. Cycle Off", cycle, 90s));
    EXPECT_NEAR(host::SecondsSince(on), 60, 1);
    EXPECT_EQ(RanPhase, RandomPhase::kStopped);

    const host::Instant off = host::Now();
    ASSERT_TRUE(WaitFor([] { return RanPhase != RandomPhase::kStopped; }, 90s));
    EXPECT_NEAR(host::SecondsSince(off), 40, 1);
    ASSERT_TRUE(WaitForStatus("At Full Test"));
  }
  // The 150 s of run time are spent as 60, 60 and 30 s, so the third on period ends in the
  // shutdown.
  ASSERT_TRUE(WaitForLog("Timer Shutdn", 1, 40s));
  forms::Wait(200s);
  EXPECT_EQ(Status(), "Timer Shut Down");
  EXPECT_EQ(Shown("RrunFullTstTime"), 150);
  EXPECT_FALSE(Works("RrunResumeBut"));

  driver_.Press(forms::Key::kF8);
  ASSERT_TRUE(WaitForLog("Timer Shutdn", 2, 400s));
  // F8 grants another 150 s without clearing the full test time, hence 300.
  EXPECT_EQ(Shown("RrunFullTstTime"), 300);
}

TEST_F(RunTimers, AnOffPeriodThatWasCalledOffStartsNothing) {
  SetRunTime("01:00:00");
  SetCycle("00:01:00", "00:00:30");
  ASSERT_TRUE(PressTest());
  const std::function<void()> ways_out[] = {
      [this] { driver_.Click("RrunStopBut"); },  // While it is still on the way down.
      [this] {
        ASSERT_TRUE(WaitForEndOfStop());
        driver_.Click("RrunStopBut");
      },
      [this] {
        ASSERT_TRUE(WaitForEndOfStop());
        driver_.ExpectPrompt([](forms::Prompt& question) {
          // The question stays open for twice the 30 s off period, so the period's end falls while
          // it is up.
          forms::Wait(60s);
          question.Choose("Cancel");
        });
        driver_.Click("RrunExitBut");
      },
      [this] {
        ASSERT_TRUE(WaitForEndOfStop());
        driver_.Click("RrunResetBut");
      },
  };
  for (const auto& way_out : ways_out) {
    ChooseReset("Complete Reset");
    ASSERT_TRUE(StartToFullTest());
    ChooseReset("Change Vibration Cycle");
    way_out();
    forms::Wait(100s);
    EXPECT_EQ(TimesLogged("T. Cycle On"), 0);
    EXPECT_EQ(RanPhase, RandomPhase::kStopped);
    if (Works("RrunResetBut")) driver_.Click("RrunResetBut");
  }
}

TEST_F(RunTimers, AStartInAnOffPeriodWaitsForTheOnPeriod) {
  SetRunTime("01:00:00");
  SetCycle("00:01:00", "00:00:30");
  ASSERT_TRUE(PressTest());
  ChooseReset("Change Vibration Cycle");
  driver_.Click("RrunRunBut");
  // Readings at 29 s and 31 s bracket the end of the 30 s off period.
  forms::Wait(29s);
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
  forms::Wait(2s);
  EXPECT_EQ(RanPhase, RandomPhase::kNoiseTest);
}

TEST_F(RunTimers, MidnightIsLoggedAndCostsNoTime) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // 26 h passes midnight whatever the hour at the start.
  host::SimulatedClock::Current()->Advance(26h);
  forms::Wait(5s);
  EXPECT_EQ(TimesLogged("New Day"), 1);
  EXPECT_NEAR(Shown("RrunFullTstTime"), 26 * 3600 + 5, 1);
}

}  // namespace
}  // namespace quorvel
