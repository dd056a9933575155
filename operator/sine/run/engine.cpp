#include <cmath>
#include <utility>

#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

/// The engine closes, and so falls silent, when this program has not spoken for so long.
constexpr float kFirstWatchdogMs = 9000;

/// An engine at rest that has owed an answer for so long is replaced.
constexpr auto kIdlePatience = 5s;
constexpr auto kMixerPause = 1s;

}  // namespace

void SrunForm::ConnectEngine() {
  StartClock.OnTimer = [this] { StartClock_Timer(); };
  WatchDog.OnTimer = [this] { WatchDog_Timer(); };
}

void SrunForm::OpenLinks() {
  CloseLinks();
  SrunDemoBut.SetCaption(DemoMode ? "Operate" : "Demo Mode");
  StatsView[SineLead] = SinRunPace;
  if (!InDemonstration()) {
    callEngine(ViewCode::AttachStats, StatsView);
    LaunchEngine(kFirstWatchdogMs);
    OpenUnitPort();
  }
  EnableControls();
}

void SrunForm::CloseLinks() {
  CommHub(unit_command::kOutputOff);
  for (forms::Timer* timer : {&CardClock, &OffTimer, &StartClock, &RefreshTimer}) {
    timer->SetEnabled(false);
  }
  MSComm1.Close();
  unit_ = {};
  for (forms::Label* lamp : {&ExtRunStat, &EStopStat, &ExtAlarmStat}) {
    lamp->SetBackColor(forms::kInactiveBorder);
  }
  SrunClock.SetForeColor(forms::kBlack);
  if (!engine_.InUse()) return;

  engine_.Close();
  callEngine(ViewCode::DetachStats, StatsView);
}

void SrunForm::LaunchEngine(float watchdog_ms) {
  StatsView[OutClip] = kFullSineDrive;
  StatsView[DcSmooth] = kQuickDcRemoval;
  StatsView[WatchdogMs] = watchdog_ms;
  StatsView[SineDrvL] = 0;
  StatsView[SineDrvR] = 0;

  link_.stage = EngineStage::kLaunched;
  link_.problem_told = false;
  SrunClock.SetForeColor(forms::kRed);
  EnableControls();
  engine_.Launch("Sine");
  link_.asked_at = host::Now();
  StartClock.Restart();
}

void SrunForm::ReloadEngine() {
  for (const Word word : {Spare10, Spare22}) StatsView[word] = 0.75F;
  LaunchEngine(kRunWatchdogMs);
}

void SrunForm::StartClock_Timer() {
  if (engine_.Ended()) return EngineFailedToStart();

  const host::Duration waited = host::Now() - link_.asked_at;
  if (engine_.Pending()) {
    // One that is alive but never answers would otherwise keep the screen waiting for ever.
    const bool launched = link_.stage == EngineStage::kLaunched;
    if (waited > (launched ? kLaunchPatience : kSetUpPatience)) EngineFailedToStart();
  } else if (link_.stage == EngineStage::kLaunched) {
    engine_.Post(EngineRequest::StartOutput);
    SrunClock.SetForeColor(forms::kBlack);
    StatsView[Spare5] = 1;
    SetMixer(MASTER_VOL, MasterVol, 0);
    link_.stage = EngineStage::kMuting;
  } else if (waited >= kMixerPause) {
    StartClock.SetEnabled(false);
    StatsView[Spare5] = 0;
    SetMixer(LINE_IN_2, LineIn2, 0);
    link_.stage = EngineStage::kReady;
    TellOfSharedDrive(StatsView);
    TellOfStandInDevices();
    EnableControls();
  }
}

void SrunForm::EngineFailedToStart() {
  // Launching again at once would only go round and round with an engine that cannot run here,
  // as with no sound device. Entering the screen again is the next try.
  const bool ended = engine_.Ended();
  // One that only hangs must not come to life later and play.
  engine_.Abandon();
  StartClock.SetEnabled(false);
  WatchDog.SetEnabled(false);
  link_.stage = EngineStage::kFailed;
  // The clock stays red: this engine never became ready.
  EnableControls();
  ReportDriverProblem(ended ? kEngineEndedText : kEngineNotReadyText);
}

void SrunForm::ReportDriverProblem(const char* text) {
  // A shutdown has boxes of its own.
  if (std::exchange(link_.problem_told, true) || stop_.ShutBusy) return;
  forms::MsgBox({.text = text});
}

void SrunForm::WatchDog_Timer() {
  if (link_.stage == EngineStage::kFailed) return WatchDog.SetEnabled(false);
  if (SineClock.Enabled()) return;
  const bool late = engine_.Overdue() > kIdlePatience && StatsView[WatchdogMs] != 0;
  if (link_.stage == EngineStage::kReady && !stop_.ShutBusy && (engine_.Gone() || late)) {
    return Idle() ? ReloadEngine() : DriverShutDown();
  }
  if (ServiceMode) SrunTimeLbl.SetBackColor(engine_.Pending() ? forms::kRed : forms::kWhite);
  engine_.Post(EngineRequest::Heartbeat);
}

void SrunForm::DriverShutDown() {
  if (InDemonstration()) return;
  unit_.ExtArmed = false;
  if (ScrnRunState != RunState::kIdle) ShutDown(ShutCause::kEngineLost);
}

void SrunForm::SetMixer(MixerFlag control, Word word, float level) {
  StatsView[MixerFlags] = static_cast<float>(control);
  StatsView[word] = level;
  engine_.Ask(EngineRequest::SetMixer);
  link_.asked_at = host::Now();
}

void SrunForm::SetPace(int blocks) {
  // The engine stores the value back negated once it has taken it.
  const float wanted = static_cast<float>(blocks), lead = StatsView[SineLead];
  if (Running() && std::abs(lead) != wanted) StatsView[SineLead] = wanted;
}

EngineWatchdogPause SrunForm::PauseEngineWatchdog() {
  // An armed run input can bring the drive on at any moment.
  return {engine_, StatsView, !Idle() || unit_.ExtArmed};
}

}  // namespace quorvel
