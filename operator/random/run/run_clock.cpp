/*
 * Keeps the test's clocks: elapsed time, full-test time, time remaining and the on/off cycle, all
 * held in timers_. A form timer drives them; each tick takes the seconds since the last one, books
 * them, and may end the test, save it or change the period. TimerRun gates all of this, so a hold
 * freezes the clocks together. ShowRemTime loads the programmed times, and BeginPeriod reloads the
 * cycle at each change of period.
 */
#include "operator/common/run_style.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Measured in full-test time, so holds and off periods do not bring it nearer.
constexpr auto kResyncPeriod = 10h;

bool Timed() { return PgmParm.schedule == Schedule::kTimed; }
// The cycling flag has no effect here under a schedule that is not timed.
bool Cycling() { return Timed() && PgmParm.cycling; }

}  // namespace

void RrunForm::ConnectClock() {
  RrunClock.SetCaption(ClockText());
  RrunClockTimer.OnTimer = [this] { RrunClockTimer_Timer(); };
  RrunClockTimer.SetEnabled(true);
  RrunClock.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    SvcDisp = mouse.modifiers.shift && mouse.modifiers.ctrl;
    RrunClock.SetForeColor(SvcDisp ? forms::kBlue : forms::kBlack);
    if (!SvcDisp) RrunTimeLbl.SetCaption("Timers");
  };

  RrunTimerHoldBut.OnClick = [this] { RrunTimerHoldBut_Click(); };
  RrunTimerResetBut.OnClick = [this] { TimerRst.ShowBelow(RrunTimerResetBut); };
  CompRst.OnClick = [this] {
    LogData("Timer Reset");
    TimerReset(TimerChoice::kComplete);
  };
  TetRst.OnClick = [this] {
    LogData("TET Reset");
    TimerReset(TimerChoice::kElapsed);
  };
  TftRst.OnClick = [this] {
    TimerReset(TimerChoice::kFullTest);
    LogData("TFT Reset");
  };
  TRstRTT.OnClick = [this] { ResetRemainingTime(); };
  TRstChgCyc.OnClick = [this] { TRstChgCyc_Click(); };
}

void RrunForm::RrunClockTimer_Timer() {
  RrunClock.SetCaption(ClockText());
  // Called ahead of the hold check, so it also runs while the clocks are held.
  timers_.awake.Tick(Running() || AwaitingOnPeriod());
  const bool new_day = timers_.day.NewDay();
  if (!timers_.TimerRun) return;
  if (new_day && Visible()) LogData("New Day", RanLogKind::kDate);

  Seconds step = timers_.counter.Take();
  // Elapsed time takes the whole step, before the cap below: after a long stall it can gain more
  // than the full-test time and the cycle do.
  timers_.elapsed += step;
  // While this program stood still the engine played on only until its watchdog closed it.
  if (Running() && engine_.InUse()) step = std::min(step, kEngineWatchdog + 1s);
  if (RanPhase == RandomPhase::kFullTest) CountFullTest(step);
  CountCycle(step);
  ShowTimers();
}

void RrunForm::CountFullTest(Seconds step) {
  const Seconds before = timers_.full_test;
  timers_.full_test += step;
  // Clamped so that the test for exactly zero below works: 1 s left and a step of 3 s give 0, not
  // -2.
  if (Timed()) timers_.remaining = std::max(timers_.remaining - step, 0s);
  ShowTimers();

  if (Timed() && timers_.remaining == 0s) {
    ShutDown(RanShutCode::kTimeUp, "   Timer Shut Down");
    LogData("Timer Shutdn");
    return StoreLastStop(true);
  }
  // Given both ends of the step, since a late tick may jump over the mark itself.
  if (PassedMark(before, timers_.full_test, kAutosavePeriod)) {
    SaveLastSetup();
    // Kept as it would be recalled after a crash, while the test and its averages run on.
    SaveDataRam(kLastStopSlot, false);
  }
  if (!IsWin10() && PassedMark(before, timers_.full_test, kResyncPeriod)) EngResync();
}

void RrunForm::CountCycle(Seconds step) {
  // Ramps and the pretest do not use up the on time.
  const bool counting = InOffPeriod() || RanPhase == RandomPhase::kFullTest;
  if (!Cycling() || !timers_.CycArmed || !counting) return;
  timers_.cycle -= step;
  // Any overshoot is dropped, as the next period starts from its full programmed time.
  if (timers_.cycle <= 0s) TRstChgCyc_Click();
}

void RrunForm::RunTimers(bool run) {
  timers_.TimerRun = run;
  // Without this, the first tick after a hold would add the length of the hold to the clocks.
  timers_.counter.Restart();
  RrunClockTimer.Restart();
  RrunTimerHoldBut.SetCaption(run ? "Timer Hold" : "Timer Run");
  RrunTimerTETlbl.SetEnabled(run);
  RrunTimerTFTlbl.SetEnabled(run);
  RrunTimerTRClbl.SetEnabled(run && Timed());
  RrunTimerTTClbl.SetEnabled(run && Cycling());
}

void RrunForm::RrunTimerHoldBut_Click() {
  // Before a first start there is nothing to let run.
  if (!timers_.TimerRun && timers_.elapsed == 0s && !Running()) return;
  RunTimers(!timers_.TimerRun);
  LogData(timers_.TimerRun ? "Timer Rsme." : "Timer Hold");
}

void RrunForm::TimerReset(TimerChoice choice) {
  timers_.TmrRstSel = choice;
  const auto chosen = [choice](TimerChoice timer) {
    return choice == timer || choice == TimerChoice::kComplete;
  };
  if (chosen(TimerChoice::kElapsed)) timers_.elapsed = 0s;
  if (chosen(TimerChoice::kFullTest)) timers_.full_test = 0s;
  if (chosen(TimerChoice::kRemaining)) timers_.remaining = ProgrammedTime(PgmParm.run_time);
  if (choice == TimerChoice::kComplete && Cycling()) {
    timers_.cycle = ProgrammedTime(PgmParm.on_time);
    timers_.CycOn = true;
    // The servo arms the cycle on reaching full level, which a test that is there will not again.
    timers_.CycArmed = RanPhase == RandomPhase::kFullTest;
  }
  ShowTimers();
}

void RrunForm::ResetRemainingTime() {
  LogData("RTT Reset");
  TimerReset(TimerChoice::kRemaining);
}

void RrunForm::TRstChgCyc_Click() {
  BeginPeriod(!timers_.CycOn);
  // CycOn is already set, so the resume does not begin the period a second time. During a
  // handshake the same handler serves as the poll's next step, and an extra call would advance it
  // before the unit has answered.
  if (timers_.CycOn && timers_.CycArmed && unit_.UnitPend == Handshake::kNone) {
    RrunResumeBut_Click();
  }
}

void RrunForm::BeginPeriod(bool on) {
  const std::string_view status = on ? "  Vibration On Cycle" : "  Vibration Off Cycle";
  // A resume that is still talking to the unit would take this for the call to cut the period
  // short.
  if (!on && ResumePending()) CallOffStart();
  if (!on) Suspend(status);
  // Changed only after CallOffStart, which disarms the cycle if it finds an off period; the off
  // time would then never count down.
  timers_.CycOn = on;
  timers_.cycle = ProgrammedTime(on ? PgmParm.on_time : PgmParm.off_time);
  ShowStatus(status);
  ShowTimers();
  LogData(on ? "T. Cycle On" : "T. Cycle Off", on ? RanLogKind::kZeroLevels : RanLogKind::kLevels);
}

bool RrunForm::InOffPeriod() const { return Cycling() && !timers_.CycOn; }

void RrunForm::ShowRemTime() {
  const Seconds programmed = ProgrammedTime(PgmParm.run_time);
  // GetTest therefore sets the recalled full-test time before it calls this.
  timers_.remaining = record_.TestRecalled ? TimeLeft(programmed, timers_.full_test) : programmed;
  timers_.cycle = ProgrammedTime(PgmParm.on_time);
  timers_.CycArmed = false;
  timers_.CycOn = true;
  // Nobody is there to release a hold at every on period.
  if (Cycling()) PgmParm.pretest_hold = false;

  RrunTimerTRClbl.SetEnabled(Timed());
  RrunTmRemTimer.SetVisible(Timed());
  TRstRTT.enabled = Timed();
  RrunTimerTTClbl.SetEnabled(Cycling());
  RrunTmTlChg.SetVisible(Cycling());
  TRstChgCyc.enabled = Cycling();
  ShowTimers();
}

void RrunForm::ShowTimers() {
  RrunElapTime.SetCaption(text::Hms(timers_.elapsed));
  RrunFullTstTime.SetCaption(text::Hms(timers_.full_test));
  RrunTmRemTimer.SetCaption(text::Hms(timers_.remaining));
  RrunTmTlChg.SetCaption(text::Hms(timers_.cycle));
  RrunTimerTTClbl.SetCaption(timers_.CycOn ? "Time To Off Cycle" : "Time To On Cycle");
  const forms::Color period = timers_.CycOn ? kLightYellow : kLightRed;
  // White means that the countdown is waiting to be armed.
  RrunTmTlChg.SetBackColor(timers_.CycArmed || Running() ? period : forms::kWhite);
}

void RrunForm::ShowServiceLine() {
  if (!SvcDisp) return;
  const float kurtosis_target = StatsView[brantle::KurtTarget];
  RrunTimeLbl.SetCaption(UnitReply + "  Kurt Lines: " + text::Format(kurtosis_target, "0"));
}

}  // namespace quorvel
