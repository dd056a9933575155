#include <algorithm>
#include <utility>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using namespace brantle;

using shock_look::kReady;
using shock_look::kStop;

constexpr char kStartCaption[] = "S&tart";
constexpr char kStopCaption[] = "S&top";
constexpr char kContinueCaption[] = "Con&tinue";
constexpr char kAutoRunCaption[] = " Au&to Run";

/// Engine-timer ticks of 250 ms before a step runs without an answer: 8 s.
constexpr int kAckTicks = 32;
/// Of a full test left waiting for the operator, before it goes back to the loop check.
constexpr float kIdleRevertSecs = 600;
constexpr float kAutoTimerSecs = 0.5F;

bool Automatic() { return PgmParm.pulse_trigger == PulseTrigger::kAutomatic; }

/// The steps that evaluate a pulse the engine was asked to fire. The others follow a computation.
bool FollowsTransmission(const RunStep& step) {
  switch (step.stage) {
    case RunStage::kNoiseCheck:
    case RunStage::kLoopCheck:
    case RunStage::kCalPulse: return true;
    case RunStage::kEqualizeRamp:
    case RunStage::kFireFull: return step.number == 3;
    default: return false;
  }
}

}  // namespace

void ShockTest::ConnectRunSequence() {
  ShokRunBut.OnMouseDown = [this](const forms::MouseEvent& mouse) { ShokRunBut_MouseDown(mouse); };
  ShokRunBut.OnClick = [this] { ShokRunBut_Click(); };
  ShokResetBut.OnMouseDown = [this](const forms::MouseEvent&) { ShokResetBut_MouseDown(); };
  ShokResetBut.OnClick = [this] { ShokResetBut_Click(); };
  EngineTimer.OnTimer = [this] { EngineTimer_Timer(); };
  AutoTimer.OnTimer = [this] { AutoTimer_Timer(); };
  ConnectRunPanel();
  ConnectEqPanel();
}

void ShockTest::ShowRunButton(std::string_view caption, double points,
                              std::optional<forms::Color> back) {
  ShokRunBut.SetCaption(caption);
  ShokRunBut.SetFontSize(points);
  if (back) ShokRunBut.SetBackColor(*back);
  // Esc stops what the run button can stop; otherwise it must not start or resume anything.
  SetCancelButton(caption == kStopCaption ? &ShokRunBut : &ShokStopBut);
}

void ShockTest::ShowPulseCount() {
  const std::string count = text::Format(run_.FtPulses, "00");
  ShokPulseDisp.SetCaption(count);
  DetPulseCnt.SetCaption(count);
}

void ShockTest::ResetFullTestClock() {
  run_.FtHr = run_.FtMin = run_.FtSec = 0;
  ShowFullTestTime();
}

ShockTest::RunWatch ShockTest::WatchRun() const { return {run_.Stops, run_.Pauses, run_.mode}; }

ShockTest::AfterWait ShockTest::CheckAfterWait(const RunWatch& before) const {
  if (run_.Stops != before.stops || link_.EStopOn) return AfterWait::kEnded;
  if (before.mode != RunMode::kIdle && run_.mode == RunMode::kIdle) return AfterWait::kEnded;
  // The automatic timer may have shown the pause while the step waited, clearing the request: the
  // step is paused all the same, and must not send what it was about to.
  if (run_.HaltReq || run_.Pauses != before.pauses) return AfterWait::kHalted;
  return AfterWait::kGoOn;
}

ShockTest::AfterWait ShockTest::WaitEngAckWatched() {
  const RunWatch before = WatchRun();
  WaitEngAck();
  return CheckAfterWait(before);
}

bool ShockTest::StepPending() const {
  return EngineTimer.Enabled() || run_.PulseBusy || run_.Sending;
}

void ShockTest::ShokRunBut_MouseDown(const forms::MouseEvent& mouse) {
  const forms::Modifiers ctrl_shift{.shift = true, .ctrl = true};
  if (mouse.modifiers == ctrl_shift && run_.mode == RunMode::kFullTestFiring) {
    run_.SkipClick = true;
    run_.HoldLatch = !run_.HoldLatch;
    run_.ServoHold = run_.HoldLatch;
    ShokSysStatus.SetCaption(run_.HoldLatch ? "Auto Test Servo Hold" : "Auto Test Run");
    return;
  }
  run_.SkipClick = false;
  if (mouse.modifiers == forms::kCtrl && run_.mode == RunMode::kIdle && !InDemonstration()) {
    ShokCalRun = true;
    run_.CalArmed = true;
  } else {
    run_.AutoClick = false;
  }
}

void ShockTest::ShokRunBut_Click() {
  // The press that latched the servo hold is not also a click; the next one, or Esc, is.
  if (std::exchange(run_.SkipClick, false)) return;
  ShowRunClicked();
  if (run_.CalArmed) return SetUpCalibration();
  if (ShokRunBut.Caption() == kStopCaption && !run_.AutoClick) return OperatorStop();
  if (link_.EStopOn) return;
  run_.AutoClick = false;
  PrintGphBut.SetEnabled(false);
  LogRecallBut.SetEnabled(false);

  switch (run_.mode) {
    case RunMode::kIdle: return ShokCalRun ? StartCalibrationRun() : StartTest();
    case RunMode::kNoiseCheck:
      SetLogButtons(false);
      log_.TstSaved = false;
      return NoiseCheck(0);
    case RunMode::kLoopCheck: return FireLoopCheckPulse();
    case RunMode::kEqualizing: return FireEqualizePulse();
    case RunMode::kFullTestStarting: return StartFullTest();
    case RunMode::kFullTestFiring: return FireFullByClick();
    case RunMode::kFullTestWaiting: return ContinueFullTest();
    case RunMode::kCalibrationReady: return FireCalPulse();
  }
}

void ShockTest::ShowRunClicked() {
  run_.HoldLatch = false;
  ShokStopBut.SetEnabled(true);
  ShokResetBut.SetEnabled(true);
  ShokTestBut.SetEnabled(false);
  ShokExitBut.SetEnabled(false);
  run_.IdleSecs = 0;
  ShokDmdAcc.SetBackColor(kReady);
  DetRef.SetBackColor(kReady);
}

void ShockTest::FireLoopCheckPulse() {
  ShokStopBut.SetEnabled(false);
  ShokResetBut.SetEnabled(false);
  SetLogButtons(false);
  log_.StatusMsg = "Loop Check Pulse " + text::Str(run_.RampPulseNo);
  ShokLogLine();
  run_.FtPulses = 0;
  ShowPulseCount();
  LoopCheck(1);
  if (!PgmParm.manual_equalisation) SetCancelButton(&ShokRunBut);
}

void ShockTest::FireEqualizePulse() {
  SetLogButtons(false);
  log_.StatusMsg = "Equalize Pulse " + text::Str(run_.RampPulseNo + 1);
  ShokLogLine();
  ShokUpBut.SetEnabled(false);
  ShokDnBut.SetEnabled(false);
  EqualizeRamp(1);
  if (!PgmParm.manual_equalisation) SetCancelButton(&ShokRunBut);
}

void ShockTest::StartFullTest() {
  if (PgmParm.pulse_trigger == PulseTrigger::kExternal && !link_.ExtRunOn) return;
  run_.mode = RunMode::kFullTestFiring;
  ShowPulseCount();
  for (forms::Control* button : {&ShokStopBut, &ShokResetBut, &ShokDnBut, &ShokUpBut}) {
    button->SetEnabled(false);
  }
  ShowRunButton(kStopCaption, shock_look::kRunWordPoints, kStop);
  run_.FtClockRef = host::Now();
  AutoTimer_Timer();
}

void ShockTest::FireFullByClick() {
  SetLogButtons(false);
  if (Automatic()) {
    run_.FtPulses = 0;
    ShowPulseCount();
    ShowRunButton(kStopCaption, shock_look::kRunWordPoints, kStop);
    run_.FtClockRef = host::Now();
    ShokUpBut.SetEnabled(false);
    ShokDnBut.SetEnabled(false);
  } else {
    ShokRunBut.SetEnabled(false);
  }
  FireFull(1);
}

void ShockTest::OperatorStop() {
  ShokStopBut.SetEnabled(false);
  ShokResetBut.SetEnabled(false);
  log_.StatusMsg = "Manual Stop Test";
  ShokLogLine();
  SetLogButtons(true);
  PrintGphBut.SetEnabled(true);
  ShokRunBut.SetEnabled(false);
  if (run_.mode > RunMode::kNoiseCheck) {
    ShowRunButton(kContinueCaption, shock_look::kRunContinuePoints, kReady);
    // It pauses the stage once no step is in flight.
    AutoTimer.SetEnabled(true);
  } else {
    ShowRunButton(kStartCaption, shock_look::kRunWordPoints, kReady);
  }
  run_.HaltReq = true;
}

bool ShockTest::BeginRun(const char* status) {
  run_.HaltReq = false;
  // No drive of an earlier test is waiting to be sent.
  run_.PulseBusy = false;
  // The mode is set before the wait, so that a shutdown inside it is seen.
  run_.mode = RunMode::kNoiseCheck;
  if (WaitEngAckWatched() != AfterWait::kGoOn) return false;
  DisableSystemDefaultSound();
  SetLogButtons(false);
  // The summary holds this test alone, from its first line on.
  ClearRunFigures();
  log_.TstHdr[kStartTimeLine] = StartTimeLine(host::WallNow());
  log_.StatusMsg = status;
  ShokLogLine();
  ShokUpBut.SetEnabled(false);
  ShokDnBut.SetEnabled(false);
  return true;
}

void ShockTest::StartCalibrationRun() {
  if (!BeginRun("Calibration Start")) return;
  ZeroMeters();
  ShowPulseCount();
  log_.TstSaved = false;
  NoiseCheck(0);
}

void ShockTest::StartTest() {
  if (!BeginRun("Manual Test Start")) return;
  run_.Ch1AlmArmed = run_.Ch2AlmArmed = false;
  ShowAlarmLamps();
  ShokResetBut.SetEnabled(false);
  run_.HoldLatch = run_.ServoHold = false;
  ZeroMeters();
  ShowPulseCount();
  if (!PgmParm.manual_equalisation) {
    ShokStopBut.SetEnabled(false);
    ShowRunButton(kStopCaption, shock_look::kRunWordPoints, kStop);
  } else {
    ShokRunBut.SetEnabled(false);
    SetCancelButton(&ShokStopBut);
    PolarityABut.SetEnabled(false);
    PolarityBBut.SetEnabled(false);
  }
  log_.TstSaved = false;
  NoiseCheck(0);
}

void ShockTest::ContinueFullTest() {
  if (WaitEngAckWatched() != AfterWait::kGoOn) return;
  DisableSystemDefaultSound();
  SetLogButtons(false);
  const bool new_auto_test = ShokRunBut.Caption() == kAutoRunCaption;
  if (new_auto_test) {
    // Another test on the same equalisation: nothing of the one before is its own.
    ClearRunFigures();
    log_.TstHdr[kStartTimeLine] = StartTimeLine(host::WallNow());
    log_.StatusMsg = "Start Auto Full Test";
    ShokLogLine();
  }
  run_.mode = RunMode::kFullTestFiring;
  if (Automatic()) {
    if (PgmParm.end_by_count && run_.FtPulses >= PgmParm.total_pulses) {
      run_.mode = RunMode::kFullTestWaiting;
      AutoTimer.SetEnabled(true);
      return;
    }
    if (!new_auto_test) {
      log_.StatusMsg = run_.FtPulses > 0 ? "Continue Auto Full Test" : "Start Auto Full Test";
      ShokLogLine();
    }
    for (forms::Control* button : {&ShokStopBut, &ShokResetBut, &ShokDnBut, &ShokUpBut}) {
      button->SetEnabled(false);
    }
    ShowRunButton(kStopCaption, shock_look::kRunWordPoints, kStop);
    ShokSysStatus.SetCaption(run_.ServoHold ? "Auto Test Servo Hold" : "Auto Test Run");
  } else {
    if (run_.FtPulses == 0) {
      log_.TstHdr[kStartTimeLine] = StartTimeLine(host::WallNow());
      log_.StatusMsg = "Manual Start Full Test";
      ShokLogLine();
    }
    ShokRunBut.SetEnabled(false);
    ShokUpBut.SetEnabled(false);
    ShokDnBut.SetEnabled(false);
    SetCancelButton(&ShokStopBut);
  }
  run_.FtClockRef = host::Now();
  // After a pause the time since the last pulse says nothing of the test's pace.
  run_.AutoPulse = false;
  FireFull(1);
  // The pulse just started may be the last: it completes the test when it is done.
  if (Automatic() && run_.mode == RunMode::kFullTestFiring && AutoTestEnded()) {
    run_.mode = RunMode::kFullTestWaiting;
    AutoTimer.SetEnabled(true);
  }
}

void ShockTest::EngineTimer_Timer() {
  const float ack = link_.StatsView[EngAck];
  if (ack == AckEngineGone) {
    // The watchdog ends the run and tells the operator; nothing of the lost engine is judged, and
    // nothing is sent in its place. Should it not, the test ends here.
    if (++run_.AckTicks < kAckTicks) return;
    return EndStepWithTest();
  }
  if (run_.AckTicks < kAckTicks) {
    ++run_.AckTicks;
    if (ack == AckPending) return;
  }
  EngineTimer.SetEnabled(false);
  run_.AckTicks = 0;
  const RunStep step = run_.step;
  const bool answered = ack != AckPending;

  if (FollowsTransmission(step)) {
    // No answer is a pulse that was not received: its data are not the pulse's.
    if (answered && (ack != AckMisfire || InDemonstration())) {
      run_.RcvOk = true;
      run_.MisfireCnt = 0;
    } else {
      run_.RcvOk = false;
      ++run_.MisfireCnt;
      if (ack == AckMisfire) link_.StatsView[EngAck] = AckDone;
    }
  } else if (!answered && step.stage != RunStage::kNone && step.stage != RunStage::kFireDone) {
    // A drive computed from nothing must not be fired.
    EndStepWithTest();
    return TellUnansweredEngine();
  }
  DispatchStep(step);
}

void ShockTest::EndStepWithTest() {
  EngineTimer.SetEnabled(false);
  run_.AckTicks = 0;
  run_.step = {};
  run_.PulseBusy = false;
  ShokStopBut_Click();
}

void ShockTest::DispatchStep(const RunStep& step) {
  // The first step of a stage is where a halted stage waits; it is clicked, not dispatched.
  if (step.number < 2 && step.stage != RunStage::kCalPulse) return;
  switch (step.stage) {
    case RunStage::kNoiseCheck: return NoiseCheck(step.number);
    case RunStage::kLoopCheck: return LoopCheck(step.number);
    case RunStage::kEqualizeRamp: return EqualizeRamp(step.number);
    case RunStage::kGenSeries: return GenSeries(step.number);
    case RunStage::kFireFull: return FireFull(step.number);
    case RunStage::kCalPulse:
      OutputLite.SetBackColor(shock_look::kJudging);
      CalcRcvPulse();
      return ShowPulseTraces();
    case RunStage::kNone:
    case RunStage::kFireDone: return;
  }
}

void ShockTest::AutoTimer_Timer() {
  if (run_.HaltReq) {
    // A step in flight is left to finish: it sees the halt itself and pauses where it may.
    if (EngineTimer.Enabled()) return;
    run_.step = run_.step.Restarted();
    return ShowPauseState();
  }
  if (ShokRunBut.Caption() != kContinueCaption) {
    switch (run_.mode) {
      case RunMode::kFullTestFiring: return AutoFire();
      case RunMode::kIdle:
        // Nothing is clicked at idle: that would start a test no one asked for.
        AutoTimer.SetEnabled(false);
        return;
      case RunMode::kNoiseCheck:
      case RunMode::kLoopCheck:
      case RunMode::kEqualizing:
      case RunMode::kFullTestStarting:
        if (link_.StatsView[EngAck] == AckDone && !StepPending()) {
          AutoTimer.SetEnabled(false);
          run_.AutoClick = true;
          ShokRunBut_Click();
        }
        return;
      case RunMode::kFullTestWaiting: break;
      case RunMode::kCalibrationReady: return;
    }
  }

  run_.IdleSecs += kAutoTimerSecs;
  if (run_.IdleSecs > kIdleRevertSecs) return RevertToLoopCheck();
  if (run_.step.stage != RunStage::kFireDone) return;
  run_.step = {};
  if (Automatic()) CompleteAutoTest();
}

void ShockTest::AutoFire() {
  AutoTimer.SetEnabled(true);
  const double rate = PgmParm.repetition_seconds;
  const double since = host::SecondsSince(run_.LastFireTime);
  const double left = (rate - since) * 6 / rate;
  if (left >= 0) CalcBar.SetValue(static_cast<int>(std::min(left, 6.0)));
  // A pulse starts only from a finished one: never from a drive half corrected or a pulse that
  // has not been judged.
  if (link_.StatsView[EngAck] != AckDone || StepPending()) return;
  if (since <= rate - 1) return;
  run_.LastFireTime = host::Now();
  CalcBar.SetValue(6);
  // Only a pulse that follows one of the same count shows how fast the test can go.
  if (run_.FtPulses == 0) run_.RateTold = false;
  run_.AutoPulse = run_.FtPulses > 0;
  FireFull(1);
  if (run_.mode == RunMode::kIdle) return;
  // The pulse's preparation stops the timer; it must tick on, to complete the test on the last
  // pulse's "FireDone". A pulse under way keeps it from starting another.
  AutoTimer.SetEnabled(true);
  if (run_.mode == RunMode::kFullTestFiring && AutoTestEnded()) {
    run_.mode = RunMode::kFullTestWaiting;
  }
  // On through the pulse: it starts nothing while the pulse is pending, and completes the test on
  // the last one.
  AutoTimer.SetEnabled(true);
}

bool ShockTest::AutoTestEnded() const {
  if (PgmParm.end_by_count) return PgmParm.total_pulses - 1 <= run_.FtPulses;
  const auto clock = FullTestTimeOf(FullTstTime.Caption());
  const auto programmed = FullTestTimeOf(PgmParm.total_time);
  if (!clock || !programmed) return true;
  return static_cast<double>(clock->count()) >=
         static_cast<double>(programmed->count()) - PgmParm.repetition_seconds / 2;
}

void ShockTest::CompleteAutoTest() {
  log_.StatusMsg = "Test Complete";
  ShokLogLine();
  SaveLastShok();
  ShokStopBut.SetEnabled(true);
  ShokResetBut.SetEnabled(true);
  PrintGphBut.SetEnabled(true);
  ShokUpBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
  ShokDnBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
  ShowRunButton(kAutoRunCaption, shock_look::kRunPhrasePoints, kReady);
  ShokRunBut.SetEnabled(true);
  ShokSysStatus.SetCaption("Ready- Auto Test Run");
  run_.IdleSecs = 0;
  CalcBar.SetValue(0);
  ShokContOut.Clear();
  SetLogButtons(true);
  AutoTimer.SetEnabled(true);
}

void ShockTest::RevertToLoopCheck() {
  log_.StatusMsg = "No Activity Rvrt to Strt";
  ShokLogLine();
  if (PgmParm.alarms_on) run_.Ch1AlmArmed = run_.Ch2AlmArmed = false;
  ShowAlarmLamps();
  BakToFullBut.SetVisible(false);
  BacToFullBut.SetVisible(false);
  run_.mode = RunMode::kLoopCheck;
  // The loop check starts with a drive of its own; none kept over a pause is sent.
  run_.PulseBusy = false;
  run_.RampPulseNo = 0;
  ShokDmdAcc.SetCaption(".00");
  DetRef.SetCaption(".00");
  LoopTestPrep();
  ShowRunButton(kStartCaption, shock_look::kRunWordPoints, std::nullopt);
  AutoTimer.SetEnabled(false);
}

void ShockTest::ShokResetBut_MouseDown() { log_.StatusMsg = "Manual Test Reset"; }

void ShockTest::ShokResetBut_Click() {
  // A calibration is left through its own Cancel, which asks first and then resets. On No the
  // calibration goes on as it was.
  if (EqPanel.Visible()) return EqCancelBut_Click();
  // Nothing that was under way may fire after this: no pending step, no timer to bring one.
  ++run_.Stops;
  EngineTimer.SetEnabled(false);
  AutoTimer.SetEnabled(false);
  run_.step = {};
  run_.AckTicks = 0;
  run_.PrevDrvPk = 0;
  run_.PulseBusy = false;

  ShokLogLine();
  SetLogButtons(true);
  PrintGphBut.SetEnabled(true);
  run_.mode = RunMode::kIdle;
  ShokResetBut.SetEnabled(false);
  BakToFullBut.SetVisible(false);
  BacToFullBut.SetVisible(false);
  ResetFullTestClock();
  ShokContOut.Clear();
  OutputLite.SetBackColor(kStop);
  if (PgmParm.alarms_on) run_.Ch1AlmArmed = run_.Ch2AlmArmed = false;
  ShowAlarmLamps();
  ShowRunButton(kStartCaption, shock_look::kRunWordPoints, kReady);
  ShokRunBut.SetEnabled(true);
  ShokRunBut.SetVisible(true);
  ShokStopBut.SetEnabled(true);
  ShokSysStatus.SetCaption(run_.HaltReq ? "Target Accel Abort: " + ShokDmdAcc.Caption() + "g"
                                        : "Ready");
  run_.FtPulses = 0;
  ShowPulseCount();
  ShokDmdAcc.SetCaption(".00");
  DetRef.SetCaption(".00");
  LogRecallBut.SetEnabled(true);
  CardClock.SetInterval(std::chrono::seconds(4));
  SetMousePointer(forms::Pointer::kDefault);
  ShokGph.SetMousePointer(forms::Pointer::kCross);
}

}  // namespace quorvel
