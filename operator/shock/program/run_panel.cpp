/*
 * Wires the run screen's buttons and clock timer to their handlers and carries out the alarm,
 * polarity and full-test clock actions. ConnectRunPanel must run before a click or tick can reach
 * these handlers. They share run_ for the state of the test under way and PgmParm for the
 * settings, and the screen is redrawn from those two. The clock handler adds elapsed time to the
 * hour, minute and second counts in run_, which ShowFullTestTime turns into the caption.
 */
#include <cmath>

#include "operator/common/interface_unit.h"
#include "operator/common/run_state.h"
#include "operator/common/run_timers.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

/// A channel that the alarms watch, and one they do not.
constexpr forms::Color kWatchedLamp = shock_look::kChannelInBand;
constexpr forms::Color kUnwatchedLamp = shock_look::kChannelUnwatched;

/// How long a polarity change waits for an engine step in flight.
constexpr auto kPolarityWait = std::chrono::seconds(4);

}  // namespace

void ShockTest::ConnectRunPanel() {
  ShokAlarmOnBut.OnClick = [this] { ShokAlarmOnBut_Click(); };
  PolarityABut.OnClick = [this] { PolarityABut_Click(); };
  PolarityBBut.OnClick = [this] { PolarityBBut_Click(); };
  // Both buttons share one handler, and ShowNextReference shows and hides them together.
  BacToFullBut.OnClick = [this] { BacToFullBut_Click(); };
  BakToFullBut.OnClick = [this] { BacToFullBut_Click(); };
  ShokUpBut.OnClick = [this] { ShokUpBut_Click(); };
  ShokDnBut.OnClick = [this] { ShokDnBut_Click(); };
  ChannelPanelBut.OnClick = [this] {
    ChannelPanel.SetVisible(true);
    ControlPanel.SetVisible(false);
    // ShowRunPanels reads this choice, so the run screen opens next time on the panel last picked.
    PgmParm.channel_panel = true;
  };
  ControlPanelBut.OnClick = [this] {
    ControlPanel.SetVisible(true);
    ChannelPanel.SetVisible(false);
    PgmParm.channel_panel = false;
  };
  ClockTimer.OnTimer = [this] { ClockTimer_Timer(); };
  FullTstRstBut.OnClick = [this] { FullTstRstBut_Click(); };
  AcelRepeat.OnClick = [this] { AcelRepeat_Click(); };
}

// With alarms on, a channel that has only an abort set still lights its lamp; one with neither
// alarm nor abort stays grey.
void ShockTest::ShowAlarmLamps() {
  const auto lamp = [](const InputChannel& channel) {
    return PgmParm.alarms_on && (channel.alarm || channel.abort) ? kWatchedLamp : kUnwatchedLamp;
  };
  ShokCh1AlLite.SetBackColor(lamp(ChanTbl[1]));
  ShokCh2AlLite.SetBackColor(lamp(ChanTbl[2]));
}

void ShockTest::ShokAlarmOnBut_Click() {
  // While EqPanel is showing, a click can only turn alarms off, even if they are off already.
  if (EqPanel.Visible() || PgmParm.alarms_on) {
    run_.AlarmOn = false;
    PgmParm.alarms_on = false;
    log_.StatusMsg = "Alarms off";
    ShokLogLine();
    if (link_.MSComm1.IsOpen()) link_.MSComm1.Write(unit_command::kAlarmOff);
  } else if (run_.TgtRatio != 1 && (run_.Ch1AlmArmed || run_.Ch2AlmArmed)) {
    // An armed test is judged against the programmed level only.
    OffsetOff.Show(*this, {26 * forms::kTwipsPerPixel, 327 * forms::kTwipsPerPixel});
    // Leaves before the redraw, with alarms still off: a ratio of 0.5 with channel 1 armed ends
    // here.
    return;
  } else {
    PgmParm.alarms_on = true;
    log_.StatusMsg = "Alarms on";
    ShokLogLine();
  }
  ShowAlarmLamps();
  if (ShokDomain == ShockDomain::kTime) PlotShokGph();
}

void ShockTest::SelectPolarity(Polarity polarity) {
  forms::Button& clicked = polarity > 0 ? PolarityABut : PolarityBBut;
  if (ScrnRunState == RunState::kRunning) {
    // The pulse in flight was made for the old polarity: let its step be taken first.
    clicked.SetEnabled(false);
    ShokWatchDog_Timer();
    forms::WaitUntil([this] { return !EngineTimer.Enabled(); }, kPolarityWait);
    clicked.SetEnabled(true);
  }
  // Only the button for the opposite polarity stays visible, so choosing A hides A and offers B.
  PolarityABut.SetVisible(polarity < 0);
  PolarityBBut.SetVisible(polarity > 0);
  run_.PulsePol = polarity;
  Pulse.polarity_a = polarity > 0;
}

void ShockTest::PolarityABut_Click() { SelectPolarity(1); }

void ShockTest::PolarityBBut_Click() { SelectPolarity(-1); }

void ShockTest::ShowFullTestTime() {
  FullTstTime.SetCaption(text::Format(run_.FtHr, "00") + ":" + text::Format(run_.FtMin, "00") +
                         ":" + text::Format(run_.FtSec, "00"));
}

void ShockTest::ClockTimer_Timer() {
  const std::string now = ClockText();
  ShokClock2.SetCaption(now);
  // The time of day is shown on each tick, before the test below can return.
  ShokClock.SetCaption(now);
  // The full-test clock counts only while an automatic test fires.
  if (run_.mode != RunMode::kFullTestFiring || PgmParm.pulse_trigger != PulseTrigger::kAutomatic ||
      ShokRunBut.Caption() != "S&top") {
    return;
  }
  const auto passed = std::chrono::floor<std::chrono::seconds>(host::Now() - run_.FtClockRef);
  // Moves on by whole seconds only, so the fraction carries over: 2.7 s counts 2 and leaves 0.7
  // for the next tick.
  run_.FtClockRef += passed;
  run_.FtSec += static_cast<int32_t>(passed.count());
  if (run_.FtSec > 59) {
    run_.FtSec = 0;
    ++run_.FtMin;
  }
  if (run_.FtMin > 59) {
    run_.FtMin = 0;
    ++run_.FtHr;
  }
  ShowFullTestTime();
}

// Any answer but FullTstRstYes leaves the clock as it was.
void ShockTest::FullTstRstBut_Click() {
  if (FullTstRst.Show(*this, {135 * forms::kTwipsPerPixel, 351 * forms::kTwipsPerPixel},
                      forms::Align::kCenter) == &FullTstRstYes) {
    FullTstRstDo();
  }
}

void ShockTest::FullTstRstDo() { ResetFullTestClock(); }

}  // namespace quorvel
