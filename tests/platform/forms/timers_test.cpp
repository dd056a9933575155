/*
 * Checks a form's timers, mostly on a simulated clock and on the real one where the event loop's
 * sleeping and nesting matter. Wait runs the loop while time passes; Advance moves the simulated
 * clock without running it, which is how a tick comes late.
 */
#include <unistd.h>

#include <ctime>

#include "tests/platform/forms/sample_forms.h"

namespace forms {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Timers : public FormsTest {
 protected:
  Timers() {
    form.Clock.OnTimer = [this] { ticks.push_back((host::Now() - start) / 1ms); };
    form.Clock.SetEnabled(true);
  }

  const host::Instant start = host::Now();
  std::vector<long> ticks;  ///< Milliseconds from the start.
};

TEST_F(Timers, AnHourPassesInMomentsAndNoTickIsLost) {
  Wait(1h);
  // 3,600,000 ms / 144,000 ticks is the form's interval of 25 ms, and the tick due exactly at the
  // end of the hour counts.
  EXPECT_EQ(ticks.size(), 144000u);
}

TEST_F(Timers, OffThenOnRestartsButOnAloneDoesNot) {
  Wait(20ms);
  form.Clock.SetEnabled(true);
  Wait(20ms);
  form.Clock.SetEnabled(false);
  form.Clock.SetEnabled(true);
  Wait(30ms);
  form.Clock.SetInterval(100ms);
  Wait(100ms);
  // The second enabling at 20 ms leaves the tick at 25. Off and on at 40 restarts the interval,
  // giving 40 + 25 = 65. The new interval set at 70 counts from there, giving 170.
  EXPECT_THAT(ticks, ElementsAre(25, 65, 170));
}

TEST_F(Timers, ALateTickNeitherDriftsNorComesInABurst) {
  host::SimulatedClock::Current()->Advance(28ms);
  Wait(22ms);
  host::SimulatedClock::Current()->Advance(1020ms);
  Wait(30ms);
  // The tick due at 25 comes at 28, yet the next keeps to the old grid at 50. After a gap of many
  // intervals a single tick comes at 1070, and the grid starts afresh from it: 1070 + 25 = 1095,
  // not 1075.
  EXPECT_THAT(ticks, ElementsAre(28, 50, 1070, 1095));
}

TEST_F(Timers, AHandlerThatWaitsIsReenteredOnlyOnRequest) {
  int depth = 0;
  int deepest = 0;
  form.Clock.OnTimer = [&] {
    deepest = std::max(deepest, ++depth);
    // Waiting at the first level only ends the nesting at depth 2 once reentry is allowed.
    if (depth == 1) Wait(100ms);
    --depth;
  };
  Wait(50ms);
  EXPECT_EQ(deepest, 1);
  form.Clock.SetReentrant(true);
  Wait(50ms);
  EXPECT_EQ(deepest, 2);
}

class RealTime : public FormsTest {
 protected:
  RealTime() : FormsTest(Driver::Clock::kReal) {}
};

// The control loop is a timer, and it is also the one that raises most of the boxes.
TEST_F(RealTime, TimersAndWatchesRunInsideBoxesMenusAndDialogs) {
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  int received = 0;
  InputWatch watch;
  watch.Start(pipe_ends[0], [&] {
    char byte;
    received += ::read(pipe_ends[0], &byte, 1);
  });
  form.Clock.OnTimer = [&] { ASSERT_EQ(::write(pipe_ends[1], "x", 1), 1); };
  form.Clock.SetEnabled(true);

  MenuItem item;
  PopupMenu menu;
  menu.Add({{&item, "Item", "Item"}});
  for (int prompt = 0; prompt < 3; ++prompt) {
    driver.ExpectPrompt([&](Prompt& open) {
      // Counting from zero in each prompt proves that three bytes, so three ticks, arrived while
      // that one was open.
      received = 0;
      EXPECT_TRUE(WaitUntil([&] { return received >= 3; }, 20s));
      open.Dismiss();
    });
  }
  bool finished = false;
  Timer asker(1ms);
  asker.OnTimer = [&] {
    // Off first, so that the three calls below run once and match the three prompts expected.
    asker.SetEnabled(false);
    MsgBox({"Alarm"});
    menu.ShowBelow(form.Start);
    OpenFileDialog({});
    finished = true;
  };
  asker.SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return finished; }, 60s));
}

TEST_F(RealTime, AWaitLastsItsTimeAsleep) {
  const host::Instant start = host::Now();
  const std::clock_t cpu = std::clock();
  Wait(500ms);
  EXPECT_FALSE(WaitUntil([] { return false; }, 500ms));
  EXPECT_GE(host::SecondsSince(start), 1.0);
  // std::clock counts processor time, so a wait that spun instead of sleeping would use about a
  // second here, not under 0.2 s.
  EXPECT_LT(std::clock() - cpu, CLOCKS_PER_SEC / 5);
}

}  // namespace
}  // namespace forms
