#include <utility>

#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/help_topics.h"
#include "operator/random/run/rrun_form.h"
#include "platform/host/idle_inhibition.h"

namespace quorvel {
namespace {

using brantle::EngineRequest;

constexpr std::chrono::seconds kResumePatience{4};
constexpr char kVibrationOff[] = "     Vibration off";

bool MasterAtHardware() { return AcsLevel == AccessLevel::kMaster && !DemoMode; }

}  // namespace

void RrunForm::ConnectRunControls() {
  RrunRunBut.OnMouseDown = [this](const forms::MouseEvent& mouse) { RrunRunBut_MouseDown(mouse); };
  RrunRunBut.OnClick = [this] { RrunRunBut_Click(); };
  RrunResumeBut.OnClick = [this] { RrunResumeBut_Click(); };
  RrunStopBut.OnClick = [this] { RrunStopBut_Click(); };
  RrunResetBut.OnClick = [this] { ResetScreen(); };
}

void RrunForm::RrunRunBut_MouseDown(const forms::MouseEvent& mouse) {
  if (controls_.key != RunKey::kHoldServo) return;
  controls_.CalMode = mouse.modifiers == forms::kCtrl && (NoUnitFound() || MasterAtHardware());
  servo_.HoldArmed =
      mouse.modifiers == forms::kShift && RanPhase == RandomPhase::kLoopTest && !DemoMode;
}

void RrunForm::RrunRunBut_Click() {
  switch (controls_.key) {
    case RunKey::kStart:
    case RunKey::kAwaitExternal: Start(); break;
    case RunKey::kHoldServo:
      // With a hold armed, the servo holds itself once the loop test has raised the drive.
      if (!servo_.HoldArmed) HoldServo();
      break;
    case RunKey::kResumeServo: ReleaseServo(); break;
    case RunKey::kGoToTest: GoToFullTest(); break;
  }
  RanForceOver = false;
  RrunStopBut.SetFocus();
}

// With an interface unit this runs twice: the poll calls it again when the unit has answered.
void RrunForm::Start() {
  if (DriveOn()) return;
  ShowStatus("      A/D Self Cal.");
  if (!InDemonstration()) {
    if (!CommTimer.Enabled()) return BeginHandshake(Handshake::kStart);
    unit_.UnitPend = Handshake::kNone;
    if (!unit_.reply.EStopOk) return RefuseStart();
    UnitWanted.OutEnable = true;
  }
  ResumeDat = {};
  offered_.resume = false;
  // The whole record at once would take this tick many times over; the drive stays silent until it
  // is on the disk.
  const LastTestWriter::Pacing paced(last_test_writer_);
  KeepLastTest();

  const bool by_run_input = std::exchange(controls_.ExtRunReq, false);
  if (PgmParm.external_start && !by_run_input) {
    UnitWanted.ExtRun = true;
    SetRunKey(RunKey::kAwaitExternal);
    return LogData("Start Test", RanLogKind::kDate);
  }
  if (!offered_.recalled_drive && std::exchange(controls_.ClearLastDue, false)) ZeroLast();
  LogData(by_run_input ? "Ext. Start" : "Start Test", RanLogKind::kDate);

  record_.TestSaved = false;
  controls_.under_way = true;
  RunTimers(true);
  if (InOffPeriod()) {
    timers_.CycArmed = true;
    ShowTimers();
    EnableControls();
  } else {
    BeginTest();
  }
}

void RrunForm::RefuseStart() {
  CallOffStart();
  if (offered_.resume || PgmParm.external_start) {
    stop_.ShutCode = RanShutCode::kEmergencyStop;
    offered_.resume = true;
  }
  EnableControls();
  HelpMsgBox(kEmergencyStopMessage, "The Emergency stop switch is closed. Cannot Start");
  if (engine_.Gone()) ReStart();
  Send(unit_command::kWatchPc);
}

void RrunForm::BeginTest() {
  RanPhase = RandomPhase::kNoiseTest;
  RanForceOver = Ch1LoArm = Ch2LoArm = false;
  monitors_.ChnlMonOff = false;
  ZeroIn();
  // The engine may hold an earlier drive, whose last frames would be heard as the volume comes up.
  engine_.Post(EngineRequest::NewDrive);
  PrepareServo();
  AlmLiteEna();
  SetRunKey(RunKey::kHoldServo);
  ShowOutputOn();
  Runtimer.SetEnabled(true);
}

void RrunForm::HoldServo() {
  servo_.ServoHold = true;
  controls_.HeldStatText = StatusShown();
  ShowStatus("     Servo Hold");
  SetRunKey(RunKey::kResumeServo);
  LogData("Servo Hold");
  if (std::exchange(controls_.CalMode, false)) ShowCalPanel();
}

void RrunForm::ReleaseServo() {
  servo_.HoldArmed = servo_.ServoHold = false;
  ShowStatus(controls_.HeldStatText);
  SetRunKey(RunKey::kHoldServo);
  LogData("Servo Active");
}

void RrunForm::GoToFullTest() {
  RanPhase = RandomPhase::kRampToFullTest;
  servo_.FullEntered = false;
  offered_.level_keys = false;
  ShowStatus(" Ramp To Full Test\r\n  ");
  ShowDemand(RefGrms);
  SetRunKey(RunKey::kHoldServo);
}

// The poll calls this again at each step of the handshake.
void RrunForm::RrunResumeBut_Click() {
  if (!MayResume()) return CallOffStart();
  if (!InDemonstration() && !UnitReadyToResume()) return;
  unit_.UnitPend = Handshake::kNone;

  if (InOffPeriod()) {
    // The first press waits for the on period; a second one brings it forward.
    if (!std::exchange(timers_.CycArmed, true)) {
      ShowTimers();
      return EnableControls();
    }
    BeginPeriod(true);
  }
  if (ResumeDat.phase == RandomPhase::kStopped) {
    Start();
  } else {
    ResumeTest();
  }
}

bool RrunForm::UnitReadyToResume() {
  if (unit_.UnitPend == Handshake::kNone && (PgmParm.external_start || !CommTimer.Enabled())) {
    BeginHandshake(Handshake::kResume);
    return false;
  }
  // Waiting it out would start the shaker the moment the switch is released.
  if (!unit_.reply.EStopOk) {
    RefuseStart();
    return false;
  }
  UnitWanted.OutEnable = true;
  if (unit_.UnitPend == Handshake::kResume) {
    unit_.UnitPend = Handshake::kResumeEnable;
    return false;
  }
  Send(unit_command::kStatus);
  // So that the poll notices a cut that comes before its first frame.
  UnitWanted.OutCut = unit_.reply.OutCut;
  if (unit_.reply.OutCut) unit_.UnitPend = Handshake::kResumeConnect;
  return !unit_.reply.OutCut;
}

void RrunForm::ResumeTest() {
  const bool by_run_input = std::exchange(controls_.ExtRunReq, false);
  LogData(by_run_input || timers_.CycArmed ? "Ext. Resume" : "Man. Resume", RanLogKind::kDate);
  record_.TestSaved = false;
  controls_.under_way = true;
  offered_.resume = false;
  monitors_.ChnlMonOff = false;

  LoadDrive(ResumeDat.ResumeDrive);
  ResumeServo();
  if (controls_.key == RunKey::kGoToTest) {
    offered_.level_keys = RanPhase == RandomPhase::kPretest;
    if (!offered_.level_keys) SetRunKey(RunKey::kHoldServo);
  }
  loop_.LoopHold = false;
  AlmLiteEna();
  PlotStuff();
  ShowOutputOn();
  RestartDrive();
}

void RrunForm::RestartDrive() {
  // STOP works during these waits.
  const auto answered = [this](LossPoint point) {
    if (!engine_.Await(kResumePatience)) EngineGone(point);
    return Running();
  };
  if (!answered(LossPoint::kResumeEntry)) return;
  engine_.Ask(EngineRequest::NewDrive);
  if (!answered(LossPoint::kResumeDrive)) return;
  StatsView[brantle::SpecChan] = 0;
  engine_.Ask(EngineRequest::Measure);
  if (!answered(LossPoint::kResumeMeasure)) return;

  FinishLastTest();
  Mute();
  engine_.Post(EngineRequest::StartOutput);
  RampOutput.SetEnabled(true);
  Runtimer.SetEnabled(true);
}

void RrunForm::RestartAtFullTest() {
  const bool harmless =
      stop_.ShutCode == RanShutCode::kOrdinary || stop_.ShutCode == RanShutCode::kTimeUp;
  if (PgmParm.schedule != Schedule::kTimed || !harmless || !AcsOk[AcsItem::kRunTest] || DriveOn() ||
      unit_.UnitPend != Handshake::kNone || TaskState != Task::kReady ||
      offered_.resume_withdrawn) {
    return;
  }
  ResetRemainingTime();
  stop_.ShutCode = RanShutCode::kOrdinary;
  // Before the pretest there is no equalised drive to go back to, and the test starts afresh.
  ResumeDat.phase =
      ResumeDat.phase >= RandomPhase::kPretest ? RandomPhase::kFullTest : RandomPhase::kStopped;
  RrunResumeBut_Click();
}

void RrunForm::RrunStopBut_Click() {
  const bool by_run_input = Running() && std::exchange(controls_.ExtRunReq, false);
  if (Running()) {
    Suspend(kVibrationOff);
    StoreLastStop(true);
    LogData(by_run_input ? "External Stop" : "Manual Stop", RanLogKind::kDate);
  } else if (!Stopping()) {
    offered_.clear = true;
    if (NoUnitFound()) offered_.resume = true;
  }
  stop_.by_operator = !by_run_input;
  CallOffStart();
}

void RrunForm::CallOffStart() {
  const bool was_waiting = unit_.UnitPend != Handshake::kNone ||
                           controls_.key == RunKey::kAwaitExternal || AwaitingOnPeriod();
  unit_.UnitPend = Handshake::kNone;
  controls_.ExtRunReq = false;
  if (InOffPeriod()) timers_.CycArmed = false;
  if (was_waiting) ShowStatus(kVibrationOff);
  ShowTimers();
  if (DriveOn()) return;  // The stop sequence cuts the drive once it has ramped down.

  CutDrive();
  CommTimer.SetEnabled(false);
  host::InhibitIdle(false);
  controls_.under_way = false;
  SetRunKey(controls_.key == RunKey::kAwaitExternal ? RunKey::kStart : controls_.key);
}

void RrunForm::ResetScreen() {
  if (DriveOn()) return;
  CallOffStart();
  UnitWanted = {};
  ResumeDat = {};
  stop_.ShutCode = RanShutCode::kOrdinary;
  timers_.CycArmed = false;
  offered_.resume = offered_.resume_withdrawn = false;
  level_.PretestOfs = 0;
  record_.losses = {};

  Runtimer.SetEnabled(false);
  ZeroIn();
  // An engine that is still starting has no drive yet, and must not be disturbed.
  if (TaskState == Task::kReady) engine_.Post(EngineRequest::NewDrive);
  if (engine_.Gone() && TaskState != Task::kLeaving) ReStart();

  monitors_.ChnlMonOff = false;
  ResetMonitors();
  if (servo_.SystemReady()) ShowStatus(kVibrationOff);
  AlmLiteEna();
  ZeroMeters();
  ClearSystemAbort();
  ShowOutputOff();
  ShowTimers();
  SetRunKey(RunKey::kStart);
  PlotStuff();
  if (PgmParm.schedule == Schedule::kTimed) ResetRemainingTime();
}

}  // namespace quorvel
