#include <algorithm>

#include "operator/common/messages.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/help_topics.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/idle_inhibition.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using brantle::EngineRequest;

constexpr double kCutDecibels = -8;
/// A drive this small is not worth lowering in steps.
constexpr double kLeastDriveRms = 1;

// The ticks that a step waits for what it needs, before the stop goes on without it.
constexpr int kTicksForSecondCut = 2;
constexpr int kTicksForDriveOff = 3;
constexpr int kTicksForOutputOff = 2;

/// An engine that is this far behind is not ramping the volume down.
constexpr std::chrono::milliseconds kStalledRamp{800};

bool LinkFailed(RanShutCode cause) {
  return cause == RanShutCode::kUnitLostPc || cause == RanShutCode::kEngineLost;
}

}  // namespace

void RrunForm::ConnectStopSequence() {
  ShutDownTimer.OnTimer = [this] { ShutDownTimer_Timer(); };
}

void RrunForm::ShutDown(RanShutCode cause, std::string_view status) {
  if (Stopping()) return;
  // Only a test that has run its time leaves a drive that is known to be good.
  ResumeDat.phase = cause == RanShutCode::kTimeUp ? RanPhase : RandomPhase::kStopped;
  timers_.CycArmed = false;
  BeginStop(cause, status);
}

void RrunForm::Suspend(std::string_view status) {
  if (!Running()) return;
  ResumeDat.phase = RanPhase;
  ResumeDat.status = StatusShown();
  BeginStop(RanShutCode::kOrdinary, status);
}

void RrunForm::StopByInterlock(RanShutCode cause, std::string_view status) {
  if (!Stopping()) return ShutDown(cause, status);
  if (!UnitWanted.OutEnable && !stop_.signal_lost) return;

  CutDrive();
  // The servo or a channel's watch can miss the signal of a drive that the unit has cut before the
  // poll hears why.
  if (stop_.ShutCode != RanShutCode::kAccelSignal && !stop_.signal_lost) LogCause();
  stop_.ShutCode = cause;
  stop_.found_at = host::WallNow();
  stop_.signal_lost = false;
  timers_.CycArmed = false;
  ShowStatus(status);
}

void RrunForm::BeginStop(RanShutCode cause, std::string_view status) {
  // Where the ramp cannot be relied on, the unit disconnects the amplifier before all else.
  if (LinkFailed(cause) || cause == RanShutCode::kEmergencyStop) CutDrive();

  RanPhase = RandomPhase::kStopped;
  stop_.ShutCode = cause;
  stop_.found_at = host::WallNow();
  stop_.signal_lost = false;
  stop_.by_operator = false;
  unit_.UnitPend = Handshake::kNone;
  Runtimer.SetEnabled(false);
  RampOutput.SetEnabled(true);
  ShutDownTimer.Restart();
  std::ranges::copy(MultTbl, ResumeDat.ResumeDrive.begin());
  LowerDrive(InDemonstration() ? StopStep::kFinal : StopStep::kSecondCut);

  Ch1LoArm = Ch2LoArm = false;
  UnitWanted.AlarmOut = false;
  monitors_.ChnlMonOff = true;
  servo_.LimitsOff = false;
  servo_.ForceLvl = servo_.ManLvl = 1;
  offered_.level_keys = false;
  offered_.resume = true;

  ShowStatus(status);
  ShowDemand(RefGrms);
  ShowOutputOff();
  ShowTimers();
  SetMousePointer(forms::Pointer::kHourglass);
  EnableControls();
}

void RrunForm::ShutDownTimer_Timer() {
  if (UnitWanted.OutEnable && (engine_.Gone() || engine_.Overdue() > kStalledRamp)) CutDrive();

  const bool answered = engine_.Answered();
  const int waited = ++stop_.ticks_waited;
  switch (stop_.ShutStep) {
    case StopStep::kSecondCut:
      if (answered) {
        LowerDrive(StopStep::kDriveOff);
      } else if (waited == kTicksForSecondCut) {
        EnterStep(StopStep::kDriveOff);
      }
      break;
    case StopStep::kDriveOff:
      if (answered) OutOff();
      if (answered || waited == kTicksForDriveOff) EnterStep(StopStep::kOutputOff);
      break;
    case StopStep::kOutputOff:
      if (answered && (InDemonstration() || !unit_.reply.OutEnable)) {
        EnterStep(StopStep::kFinal);
      } else if (waited == kTicksForOutputOff) {
        EnterStep(StopStep::kPause);
      }
      break;
    case StopStep::kPause: EnterStep(StopStep::kFinal); break;
    case StopStep::kFinal: FinishStop(); break;
    case StopStep::kFinishing:
    case StopStep::kIdle: break;
  }
}

void RrunForm::LowerDrive(StopStep next) {
  if (servo_.OutRms < kLeastDriveRms) {
    OutOff();
    return EnterStep(StopStep::kOutputOff);
  }
  OutAdj(kCutDecibels);
  engine_.Post(EngineRequest::NewDrive);
  EnterStep(next);
}

void RrunForm::EnterStep(StopStep step) {
  stop_.ShutStep = step;
  stop_.ticks_waited = 0;
}

void RrunForm::FinishStop() {
  EnterStep(StopStep::kFinishing);
  ShutDownTimer.SetEnabled(false);
  RampOutput.SetEnabled(false);

  // Everything after these may wait or fail.
  CutDrive();
  engine_.Post(EngineRequest::StopOutput);
  Mute();

  if (!InDemonstration()) WaitUnitReady();
  const RanShutCode cause = stop_.ShutCode;
  const bool ordinary = cause == RanShutCode::kOrdinary;
  CommTimer.SetEnabled(CommTimer.Enabled() && PgmParm.external_start && ordinary &&
                       !stop_.by_operator);
  if (!ordinary && cause != RanShutCode::kTimeUp) {
    SilenceDrive();
    engine_.Post(EngineRequest::NewDrive);
  }
  LogCause();
  SaveLastSetup();
  EndCh2Dump();
  if (engine_.Gone() || engine_.Overdue() > kStalledRamp) ReStart();

  EnterStep(StopStep::kIdle);
  controls_.under_way = false;
  offered_.clear = true;
  ZeroMeters();
  SetMousePointer(forms::Pointer::kDefault);
  // A cycle's next on period must find the computer awake.
  if (!AwaitingOnPeriod()) host::InhibitIdle(false);
  EnableControls();
  if (PgmParm.external_start && !PgmParm.cycling) ResetScreen();

  if (cause == RanShutCode::kUnitLostPc) ReportLoss(kRunLostText, "SN");
  if (cause == RanShutCode::kEngineLost) {
    ReportLoss(kEngineLostText, "SE" + text::Str(static_cast<int>(stop_.lost_at)));
  }
}

void RrunForm::LogCause() {
  using enum RanShutCode;
  const auto log = [this](std::string_view comment, RanLogKind kind) {
    LogDataAt(stop_.found_at, comment, kind);
  };
  switch (stop_.ShutCode) {
    case kOrdinary:
    case kTimeUp: break;
    case kUnitLostPc: log("Quorvel ShtDn", RanLogKind::kDate); break;
    case kEngineLost: log("Drvr Sht Dn", RanLogKind::kDate); break;
    case kEmergencyStop: log("Emerg Stop", RanLogKind::kDate); break;
    case kAccelSignal: log("Accel Prblm", RanLogKind::kDate); break;
    case kLowGain: log("Lo Loop Gain", RanLogKind::kDate); break;
    // A lost sensor stops the test for its channel as a limit does; the log tells the two apart.
    case kChannel1:
      log(stop_.signal_lost ? "Ch1 Sig Low" : "Ch1 Abort", RanLogKind::kZeroLevels);
      break;
    case kChannel2:
      log(stop_.signal_lost ? "Ch2 Sig Low" : "Ch2 Abort", RanLogKind::kZeroLevels);
      break;
    case kSystemAbort: log("System Abort", RanLogKind::kZeroLevels); break;
  }
}

void RrunForm::ReportLoss(std::string_view what, const std::string& code) {
  HelpMsgBox(kRunLostMessage, std::string(what) + " /" + code);
  Send(unit_command::kWatchPc);
}

std::span<const float> RrunForm::DriveAtLevel() const {
  if (Stopping()) return ResumeDat.ResumeDrive;
  return {MultTbl.begin(), MultTbl.end()};
}

}  // namespace quorvel
