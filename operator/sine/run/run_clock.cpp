/*
 * Keeps the elapsed, full-test and remaining times of a run. Each tick of SrunClockTimer takes the
 * time since the last one from a counter and adds it to the elapsed time while TetOn is set. It
 * goes to the full-test time only while the engine is really playing at full level. CountFullTest
 * also runs the remaining time down, ends a timed test and saves the setup and data at intervals.
 * Holding the timers stops the counting but not the clock on the screen.
 */
#include <algorithm>
#include <cmath>

#include "operator/common/run_style.h"
#include "operator/sine/run/srun_form.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr auto kStalledEngine = 500ms;

bool Timed() { return PgmParm.schedule == Schedule::kTimed; }
/// Under resonance control the dwells, not the clock, make the length of a test.
bool EndsByTime() { return Timed() && CtlChan != ControlMode::kResonanceDwell; }

}  // namespace

void SrunForm::ConnectClock() {
  SrunClock.SetCaption(ClockText());
  SrunClockTimer.OnTimer = [this] { SrunClockTimer_Timer(); };
  SrunClockTimer.SetEnabled(true);
  SrunClock.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    // Only Shift and Ctrl together, with no other modifier, switch service mode on. Any other
    // press on the clock switches it off.
    SwitchServiceMode(mouse.modifiers == forms::Modifiers{.shift = true, .ctrl = true});
  };

  SrunTimerHoldBut.OnClick = [this] {
    // The timers are switched first, so the log line below tells the new state.
    RunTimers(!timers_.TimerRun);
    LogData(timers_.TimerRun ? "Timer Rsme." : "Timer Hold");
  };
  SrunTimerResetBut.OnClick = [this] {
    TRstRTT.enabled = Timed();
    TimerRst.ShowBelow(SrunTimerResetBut);
  };
  CompRst.OnClick = [this] { CompRst_Click(); };
  TetRst.OnClick = [this] {
    LogData("TET Reset");
    TimerReset(TimerChoice::kElapsed);
  };
  TftRst.OnClick = [this] {
    TimerReset(TimerChoice::kFullTest);
    LogData("TFT Reset");
  };
  TRstRTT.OnClick = [this] {
    LogData("RTT Reset");
    TimerReset(TimerChoice::kRemaining);
  };
}

void SrunForm::SrunClockTimer_Timer() {
  SrunClock.SetCaption(ClockText());
  CountHalfHours();
  timers_.awake.Tick(ScrnRunState != RunState::kIdle);
  const bool new_day = timers_.day.NewDay();
  if (!timers_.TimerRun) return;
  if (new_day) LogData("New Day", SinLogKind::kDate);

  const Seconds step = timers_.counter.Take();
  if (timers_.TetOn) timers_.elapsed += step;
  // The last measurement says nothing of the time since the engine stopped, nor of a ramp down.
  const bool playing = !engine_.Gone() && engine_.Overdue() < kStalledEngine;
  // StopTicks is above zero during a ramp down, when the level is no longer that of the test.
  if (servo_.AtFullTest && playing && stop_.StopTicks == 0) {
    // With the engine in use, one step counts for at most the watchdog time plus a second, so a
    // long gap between ticks is not credited as test time. The elapsed time has already taken the
    // whole step.
    CountFullTest(engine_.InUse() ? std::min(step, kEngineWatchdog + 1s) : step);
  }
  ShowTimers();
}

void SrunForm::CountFullTest(Seconds step) {
  const Seconds before = timers_.full_test;
  timers_.full_test += step;
  // Stops at exactly zero, which is what TimeIsUp tests for: 1 s left less a step of 3 s gives 0,
  // not -2.
  if (EndsByTime()) timers_.remaining = std::max(timers_.remaining - step, 0s);
  ShowTimers();

  // A test that has ended returns here and skips the periodic save below.
  if (TimeIsUp()) return ShutDown(ShutCause::kTimeUp);
  // Both times are needed because a step can be longer than a second and leap over the mark.
  if (PassedMark(before, timers_.full_test, kAutosavePeriod)) {
    SaveLastSetup();
    SaveDataRam(0);
  }
}

bool SrunForm::TimeIsUp() const { return EndsByTime() && timers_.remaining == 0s; }

void SrunForm::RunTimers(bool run) {
  timers_.TimerRun = run;
  // No time is taken from the counter while the timers are held. Without a restart the first step
  // afterwards would include the whole hold.
  timers_.counter.Restart();
  SrunClockTimer.Restart();
  SrunTimerHoldBut.SetCaption(run ? "Hold" : "Run");
  SrunTimerTETlbl.SetEnabled(run);
  SrunTimerTFTlbl.SetEnabled(run);
}

void SrunForm::CompRst_Click() {
  LogData("Timer Reset");
  TimerReset(TimerChoice::kComplete);
}

void SrunForm::TimerReset(TimerChoice choice) {
  const auto chosen = [choice](TimerChoice timer) {
    return choice == timer || choice == TimerChoice::kComplete;
  };
  if (chosen(TimerChoice::kElapsed)) timers_.elapsed = 0s;
  if (chosen(TimerChoice::kFullTest)) timers_.full_test = 0s;
  // Resetting the full-test time also refills a remaining time that has run out. Otherwise a new
  // timed run, which resets only the full-test time, would end at its first counted step. A
  // remaining time above zero is kept.
  if (chosen(TimerChoice::kRemaining) ||
      (chosen(TimerChoice::kFullTest) && timers_.remaining == 0s)) {
    timers_.remaining = ProgrammedTime(PgmParm.run_time);
  }
  ShowTimers();
  EnableControls();
}

void SrunForm::ShowRemTime() {
  const Seconds programmed = ProgrammedTime(PgmParm.run_time);
  // A recalled test goes on where it left off: of 60 minutes programmed with 20 done, 40 remain.
  // Any other starts with the full time.
  timers_.remaining = record_.TestRecalled ? TimeLeft(programmed, timers_.full_test) : programmed;
  const bool shown = Timed() || SeeksResonance() || Stepped();
  SrunTimerTRClbl.SetEnabled(shown);
  SrunTmRemTimer.SetVisible(shown);
  ShowTimers();
  EnableControls();
}

void SrunForm::ShowTimers() {
  SrunElapTime.SetCaption(text::Hms(timers_.elapsed));
  SrunFullTstTime.SetCaption(text::Hms(timers_.full_test));
  SrunTmRemTimer.SetCaption(text::Hms(TimeToShowAsRemaining()));
}

std::chrono::seconds SrunForm::TimeToShowAsRemaining() const {
  if (SeeksResonance()) return Seconds(std::lrint(resonance_.DwellSecs));
  // A stepped run shows what is left of the present dwell, except that a timed one at full level
  // shows the time left of the test.
  if (!Stepped() || (Timed() && servo_.AtFullTest)) return timers_.remaining;
  // In the stepped modes SweepRate is a dwell in seconds: 5 less 1.8 already spent gives 3.2,
  // shown as 3.
  return Seconds(std::lrint(sweep_.SweepRate - sweep_.DwellTime));
}

void SrunForm::SwitchServiceMode(bool on) {
  ServiceMode = on;
  SrunClock.SetForeColor(on ? forms::kBlue : forms::kBlack);
  SrunTimeLbl.SetFont(on ? forms::Font{"Courier", 9} : *style::kHeader.font);
  if (on) return SrunAccessBut.SetCaption("Unload");
  SrunTimeLbl.SetCaption("Run Time Timer");
  SrunTimeLbl.SetBackColor(forms::kWhite);
}

void SrunForm::ShowServiceLine() {
  // The service line is written into the timer's title label, so outside service mode it must not
  // touch it.
  if (!ServiceMode) return;
  const float lead = StatsView[brantle::SineLead], line_in = StatsView[brantle::LineIn2];
  SrunTimeLbl.SetCaption(text::Str(lead) + " " + UnitReply + text::Str(line_in) + " RLC" +
                         text::Str(refresh_.RefreshCnt) + " Dt " +
                         text::Format(tick_.LoopDt, "0.0000"));
}

}  // namespace quorvel
