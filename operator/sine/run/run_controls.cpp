#include <utility>

#include "operator/common/access_rights.h"
#include "operator/common/services.h"
#include "operator/menu/access_form.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/start.h"
#include "platform/forms/printer.h"
#include "platform/host/idle_inhibition.h"

namespace quorvel {
namespace {

using namespace brantle;

constexpr int kRampDownTicks = 20;
/// An engine that is this far behind is not ramping anything down.
constexpr std::chrono::milliseconds kStalledRamp{250};

constexpr forms::Color kLampFlash = forms::Bgr(0x80FFFF);

}  // namespace

void SrunForm::ConnectRunControls() {
  SrunServoOnBut.OnClick = [this] { SrunServoOnBut_Click(); };
  SrunServoCntBut.OnClick = [this] { SrunServoCntBut_Click(); };
  SrunStopBut.OnClick = [this] {
    // A run input that is waiting for a shutdown to end has to ask again.
    if (unit_.ExtArmed && unit_.reply && unit_.reply->ExternalRunAsked()) unit_.ExtRunOn = true;
    SrunStopBut_Click();
  };
  SetStopButton(&SrunStopBut);

  SrunServoServoBut.OnClick = [this] { SelectServo(true); };
  SrunServoManBut.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    controls_.cal_asked =
        mouse.modifiers == forms::kCtrl && !InDemonstration() && AcsLevel == AccessLevel::kMaster;
  };
  SrunServoManBut.OnClick = [this] {
    if (std::exchange(controls_.cal_asked, false) && !std::exchange(controls_.CalMode, true)) {
      ShowCalPanel();
    }
    SelectServo(false);
  };

  ShowGainLamp(kDarkGreen);
  GainFlashTimer.OnTimer = [this] {
    ShowGainLamp(GainUpLite.BackColor() == kLampFlash ? kDarkGreen : kLampFlash);
  };
}

void SrunForm::SrunServoOnBut_Click() {
  if (!Idle() || !ClearToStart()) return;
  ScrnRunState = RunState::kArmed;
  host::InhibitIdle(true);
  sweep_.StartPressed = true;
  servo_.FullLogged = false;
  unit_.ExtArmed = PgmParm.external_start && !InDemonstration();

  // The run counts in a counter of its own: the program keeps the cycles that were typed, for the
  // last test's file and the next save.
  ResetSweepCycles(PgmParm.schedule == Schedule::kSweepCycles);
  TimerReset(TimerChoice::kFullTest);
  ClearPlot();
  ZeroLast();

  if (unit_.ExtArmed && !(unit_.reply && unit_.reply->ExternalRunAsked())) {
    CardClock.SetEnabled(false);
    OffTimer.SetEnabled(true);
    if (unit_.reply && unit_.reply->PcWatch) CommHub(unit_command::kWatchPc);
    return EnableControls();
  }
  StartServo();
  // At once, or an input that still says run would undo a quick STOP.
  if (unit_.ExtArmed) FollowRunInput(true);
}

void SrunForm::SrunServoCntBut_Click() {
  if (ClearToStart()) StartServo();
}

bool SrunForm::ClearToStart() {
  if (!MayStart()) return false;
  if (record_.PrintBusy || PrinterJobCount(forms::Printer::Get().DeviceName()) > 0) {
    forms::MsgBox({.text = "Printing must be completed before starting a vibration test"});
    return false;
  }
  // A port that was unplugged works again only when it is opened anew.
  return InDemonstration() || unit_.reply || OpenUnitPort();
}

void SrunForm::StartServo() {
  FindBkptSeg();
  CalcRef();
  if (ScrnRunState != RunState::kArmed) {
    LogData("Servo Cont.", SinLogKind::kDate);
  } else if (Calibrating()) {
    LogData("cal", SinLogKind::kCalibrationHeader);
  } else {
    LogData("Servo Start", SinLogKind::kDate);
  }

  EngageServo(loop_);
  sweep_.AutoStartArmed = PgmParm.auto_sweep_start;
  for (const Word word : {SineDrvL, SineMeasCh1, SineMeasCh2, SineMeasCtl}) StatsView[word] = 0;
  PlotStuff();
  BeginRun();
}

void SrunForm::StartByHand() {
  if (!Idle() || !ClearToStart()) return;
  StatsView[SineDrvL] = kLeastDrive;
  LogData("Man. Gain up");
  BeginRun();
}

void SrunForm::BeginRun() {
  // These two are about to vanish, and the next in line is a list that the arrow keys would change.
  if (SrunServoOnBut.HasFocus() || SrunServoCntBut.HasFocus()) SrunStopBut.SetFocus();
  ScrnRunState = RunState::kHandshake;
  host::InhibitIdle(true);
  AccessForm::Close();
  RefreshTimer.SetEnabled(false);
  StatsView[SineLead] = SinRunPace;
  stop_.StopTicks = 0;
  controls_.gain_offered = false;
  record_.TestSaved = false;
  KeepThisRun();
  timers_.TetOn = true;
  if (PgmParm.schedule == Schedule::kSweepCycles && sweep_.SweepCycCnt == 0) ResetSweepCycles(true);

  ShowGainLamp(kLampFlash);
  GainFlashTimer.Restart();
  ClearSystemAbort();
  EnableControls();
  if (servo_.ServoEngaged) StartLoop();
  BeginBringUp();
}

void SrunForm::SelectServo(bool servo) {
  PgmParm.servo_on = servo_.ServoOn = servo;
  if (!servo) servo_.ServoEngaged = false;
  EnableControls();
}

void SrunForm::SrunStopBut_Click() {
  const bool can_ramp = Running() && SineClock.Enabled() && engine_.Overdue() < kStalledRamp;
  const bool at_once = ScrnRunState != RunState::kIdle && !can_ramp;
  if (at_once) CutDrive();
  if (can_ramp && stop_.StopTicks == 0) stop_.StopTicks = kRampDownTicks;
  ServoRepeatTimer.SetEnabled(false);
  SetPace(SinRunPace);

  if (!Calibrating()) LogData("Man. Sht Dn");
  if (at_once) ShutDown(ShutCause::kStop);
}

void SrunForm::ShowGainLamp(forms::Color color) {
  GainUpLite.SetBackColor(color);
  GainUpLite.SetForeColor(color == kDarkGreen ? forms::kWhite : forms::kBlack);
}

}  // namespace quorvel
