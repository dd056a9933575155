#include <algorithm>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

/// A run stops when the engine has not answered for so long.
constexpr auto kEnginePatience = 4s;

constexpr int kMostMisses = 10;
constexpr int kMissesWorthLogging = 6;

constexpr double kFullScaleVolts = 4.1;
constexpr double kFullScaleCounts = 32768;

std::string_view ModeWord() { return PgmParm.resolution == Resolution::kFine ? "LowGear" : ""; }

}  // namespace

void RrunForm::ConnectEngine() {
  Tasktimer.OnTimer = [this] { Tasktimer_Timer(); };
  WatchDog.OnTimer = [this] { WatchDog_Timer(); };
}

void RrunForm::OpenLinks() {
  // Attaching and detaching swap the table's storage, and a recalled drive is still to be shown.
  const std::vector<float> drive(MultTbl.begin(), MultTbl.end());
  CloseLinks();
  RrunDemoBut.SetCaption(DemoMode ? "Operate" : "Demo Mode");
  if (!InDemonstration()) {
    // A port that will not open is reported by Start, which cannot do without it.
    if (!OpenUnitPort()) Send(unit_command::kWatchPc);
    callEngine(ViewCode::AttachMultTable, MultTbl);
    callEngine(ViewCode::AttachStats, StatsView);
    callEngine(ViewCode::AttachInputSpectrum, InSpec);
  }
  std::ranges::copy(drive, MultTbl.begin());
  StatsView[WatchdogMs] = 0;
  ReStart();
}

void RrunForm::CloseLinks() {
  CutDrive();
  CommTimer.SetEnabled(false);
  MSComm1.Close();
  if (!engine_.InUse()) return;

  engine_.Close();
  callEngine(ViewCode::DetachMultTable, MultTbl);
  callEngine(ViewCode::DetachStats, StatsView);
  callEngine(ViewCode::DetachInputSpectrum, InSpec);
}

void RrunForm::ReStart() {
  TaskState = Task::kLaunched;
  EnableControls();
  if (!InDemonstration()) engine_.Launch(ModeWord());
  Tasktimer.SetEnabled(true);
}

void RrunForm::Tasktimer_Timer() {
  if (EngineFailingToStart()) return EngineFailedToStart();
  switch (TaskState) {
    case Task::kLeaving:
      Tasktimer.SetEnabled(false);
      Hide();
      show_editor_();
      break;
    case Task::kLaunched:
      if (EngineAnswered(MissPoint::kLaunch, LossPoint::kStartUp)) SetUpInput();
      break;
    case Task::kSettingInput:
      if (EngineAnswered(MissPoint::kInputSetUp, LossPoint::kStartUp)) SetUpOutput();
      break;
    case Task::kSettingOutput:
      if (EngineAnswered(MissPoint::kOutputSetUp, LossPoint::kStartUp)) EngineReady();
      break;
    case Task::kReady:
    case Task::kFailed: Tasktimer.SetEnabled(false); break;
  }
}

bool RrunForm::EngineFailingToStart() const {
  const bool launched = TaskState == Task::kLaunched;
  const bool setting_up = TaskState == Task::kSettingInput || TaskState == Task::kSettingOutput;
  if (!launched && !setting_up) return false;
  // One that is alive but never answers would otherwise keep the screen waiting for ever.
  return engine_.Ended() || engine_.Overdue() > (launched ? kLaunchPatience : kSetUpPatience);
}

void RrunForm::EngineFailedToStart() {
  // Launching again at once would only go round and round with an engine that cannot run here,
  // as with no sound device. Entering the screen again is the next try.
  const bool ended = engine_.Ended();
  // One that only hangs must not come to life later and play.
  engine_.Abandon();
  TaskState = Task::kFailed;
  Tasktimer.SetEnabled(false);
  WatchDog.SetEnabled(false);
  ShowStatus(ended ? "  Engine Shutdown" : "  Engine Not Ready");
  EnableControls();
  if (SvcDisp) LogData("Eng. Shtdn");
  forms::MsgBox({.text = ended ? kEngineEndedText : kEngineNotReadyText});
}

void RrunForm::SetUpInput() {
  constexpr float kQuickDcRemoval = 0.7F;
  for (const Word word : {Spare5, Spare18, Spare19, LineIn1}) StatsView[word] = 0;
  StatsView[MixerFlags] = LINE_IN_2;
  StatsView[LineIn2] = LineInLevel(CalComp);
  StatsView[DcSmooth] = kQuickDcRemoval;
  StatsView[WatchdogMs] = kEngineWatchdog / 1.0ms;
  engine_.Ask(EngineRequest::SetMixer);
  TaskState = Task::kSettingInput;
}

void RrunForm::SetUpOutput() {
  StatsView[Spare5] = 1;
  StatsView[MixerFlags] = MASTER_VOL | WAVE_VOL | TREBLE | BASS;
  StatsView[MasterVol] = 1;
  StatsView[WaveVol] = 0;
  StatsView[Spare9] = 0;
  StatsView[BassLevel] = BassDefault;
  StatsView[TrebleLevel] = TrebleDefault;
  engine_.Ask(EngineRequest::SetMixer);
  TaskState = Task::kSettingOutput;
}

void RrunForm::EngineReady() {
  if (!ReadCalInfo(CalibrationUse::kRandomRun)) Send(unit_command::kWatchPc);
  if (engine_.Gone()) return ReStart();

  TaskState = Task::kReady;
  ApplyScaling();
  engine_.Post(EngineRequest::Heartbeat);
  ShowStatus("       Engine Ready\r\n  ");
  TellOfSharedDrive(StatsView);
  TellOfStandInDevices();
  EnableControls();

  // A recalled test keeps its spectra on the screen until it is started.
  if (record_.TestRecalled) {
    loop_.LoopHold = true;
  } else {
    monitors_.ChnlMonOff = false;
    ZeroIn();
  }
}

void RrunForm::ApplyScaling() {
  // A kurtosis target stands in the clip level's place, and may lie beyond the converter's range.
  const double clip = Vsys.clip_or_kurtosis * kFullScaleCounts / kFullScaleVolts;
  StatsView[OutClip] = static_cast<float>(std::min(clip, kFullScaleCounts - 1));
  StatsView[Ch1Cal] = ChannelFactor(RanCalCh1, ChanTbl[1]);
  StatsView[Ch2Cal] = ChannelFactor(RanCalCh2, ChanTbl[2]);
}

void RrunForm::WatchDog_Timer() {
  if (TaskState == Task::kFailed) return WatchDog.SetEnabled(false);
  if (EngineAnswered(MissPoint::kWatchdog, LossPoint::kWatchdog)) {
    engine_.Post(EngineRequest::Heartbeat);
  } else if (engine_.Gone() && TaskState == Task::kReady && AtRest()) {
    // Otherwise the screen would go on saying "Engine Ready", and the next Start would only end
    // in a lost engine. While a start is armed it must not meet an engine that is starting.
    ShowStatus("     Vibration off");
    ReStart();
  }
}

bool RrunForm::EngineAnswered(MissPoint missed_at, LossPoint lost_at) {
  if (engine_.Answered()) {
    MissCnt = 0;
    return true;
  }
  if (engine_.Gone() || (Running() && engine_.Overdue() > kEnginePatience)) {
    EngineGone(lost_at);
  } else {
    EngMissed(missed_at);
  }
  return false;
}

void RrunForm::EngMissed(MissPoint point) {
  MissCnt = std::min(MissCnt + 1, kMostMisses);
  if (SvcDisp && MissCnt >= kMissesWorthLogging) {
    LogData("No Eng " + text::Str(static_cast<int>(point)) + text::Str(MissCnt));
  }
}

void RrunForm::EngineGone(LossPoint point) {
  if (!Running()) return;
  stop_.lost_at = point;
  // One that only hangs must not come back to life and play on. The end of the stop relaunches it.
  engine_.Abandon();
  ShutDown(RanShutCode::kEngineLost, "  Engine Shutdown");
  // No engine measures the table any more, so its last level would be no reading at all.
  ZeroMeters();
  if (SvcDisp) LogData("Eng. Shtdn");
}

EngineWatchdogPause RrunForm::PauseEngineWatchdog() {
  // An armed cycle or run input can bring the drive on at any moment.
  return {engine_, StatsView, DriveOn() || timers_.CycArmed || CommTimer.Enabled()};
}

void RrunForm::EngResync() {
  constexpr auto kTimeToRefill = 2s;
  Runtimer.SetEnabled(false);
  if (engine_.Await(kEnginePatience)) engine_.Ask(resetCaptureDevice);
  if (engine_.Await(kEnginePatience)) forms::Wait(kTimeToRefill);
  if (!Running()) return;
  engine_.Ask(EngineRequest::Measure);
  Runtimer.SetEnabled(true);
}

}  // namespace quorvel
