#include <optional>
#include <utility>

#include "operator/common/messages.h"
#include "operator/common/services.h"
#include "operator/sine/run/help_topics.h"
#include "operator/sine/run/srun_form.h"
#include "platform/host/idle_inhibition.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr float kNoDrive = 0.0001F;
constexpr float kNoSignal = 0.00001F;
/// Blocks written ahead while nothing needs a quick response.
constexpr float kLongLead = 50;
constexpr auto kShutdownPatience = 5s;

std::string UnansweredMuteLine(host::Instant asked_at) {
  const auto seconds = [](host::Instant instant) {
    return text::Str(std::chrono::duration<float>(instant.time_since_epoch()).count());
  };
  const std::string pending = text::Str(AckPending);
  return "WatchEngine 2 DataRdy=" + pending + " fred=" + seconds(asked_at) +
         " Timer=" + seconds(host::Now()) + " " + pending;
}
/// The answer to the cut, behind the one answer that a poll may still be owed, takes 150 ms at
/// 1200 baud. The rest is room for a busy machine: the drive is already cut while this waits.
constexpr auto kUnitPatience = 1s;

/// The interlock by which the unit itself has cut the drive, if any.
std::optional<ShutCause> InterlockCut(const UnitStatus& status) {
  if (status.PcWatch) return ShutCause::kUnitLostPc;
  // Only the emergency-stop circuit cuts a drive that is still enabled; once the PC has disabled it
  // too, the circuit's own contact tells, for as long as it is held.
  if (!status.EStopOk || (status.OutCut && status.OutEnable)) return ShutCause::kEmergencyStop;
  return std::nullopt;
}

}  // namespace

void SrunForm::ShutDown(ShutCause cause) {
  if (stop_.ShutBusy) return;
  CutDrive();
  // One that only hangs must not come back to life and play on.
  if (cause == ShutCause::kEngineLost) engine_.Abandon();

  const bool had_run = ScrnRunState != RunState::kIdle;
  const bool timed_end = cause == ShutCause::kTimeUp;
  stop_ = {.ShutBusy = true};
  ScrnRunState = RunState::kIdle;
  sweep_.Sweeping = false;
  servo_.AtFullTest = false;
  for (forms::Timer* timer : {&SineClock, &CommTimer, &RefreshTimer, &CardClock, &ServoRepeatTimer,
                              &SweepRepeatTimer, &GainFlashTimer}) {
    timer->SetEnabled(false);
  }
  OffTimer.SetInterval(250ms);
  OffTimer.SetEnabled(!InDemonstration());
  ShowGainLamp(kDarkGreen);
  ShowOutputOff();
  // The table is still within moments of the cut, and the stop goes on for seconds; a test that has
  // run its time leaves its last levels on the screen. What the log writes meanwhile is kept apart.
  if (!timed_end) ZeroMeters();
  EnableControls();
  cause = TrueCause(cause);
  LogCause(cause);
  LogForService("ShutDown");

  if (!InDemonstration()) QuietEngine();
  ResetRun(timed_end);
  if (had_run) EndOfTest(timed_end);
  LogForService("ShutDown - H");

  engine_.Post(EngineRequest::Heartbeat);
  if (!InDemonstration() && !WaitUnitReady()) CommHub(unit_command::kOutputOff);
  engine_.Post(EngineRequest::Heartbeat);
  // A screen on which nothing has run must not replace the last test.
  if (had_run) {
    SaveLastSetup();
    SaveDataRam(0);
  }
  engine_.Post(EngineRequest::Heartbeat);
  LogForService("ShutDown - Exit");

  // The box holds up the timer that found the fault, so a run behind it would go unwatched.
  if (cause == ShutCause::kUnitSilent || cause == ShutCause::kUnitLostPc) unit_.ExtArmed = false;
  stop_.ShutBusy = false;
  host::InhibitIdle(false);
  EnableControls();
  if (cause == ShutCause::kUnitSilent) HelpMsgBox(kUnitSilentMessage, kRunLostText);
  if (cause == ShutCause::kUnitLostPc) HelpMsgBox(kUnitLostPcMessage, kRunLostText);
  if (cause == ShutCause::kEngineLost) HelpMsgBox(kEngineLostMessage, kEngineLostText);
}

void SrunForm::CutDrive() {
  CommHub(unit_command::kOutputOff);
  StatsView[SineDrvL] = kNoDrive;
  StatsView[SineDrvR] = 0;
  SetMixer(MASTER_VOL, MasterVol, 0);
}

// An interlock opens the loop, which can notice that before the unit's next answer says why. An
// answer that was already on the line may have been framed before the interlock tripped, so only
// the answer to the cut, the first that shows the output disabled, settles it.
ShutCause SrunForm::TrueCause(ShutCause seen) {
  using enum ShutCause;
  const bool loop_fault =
      seen == kLoopOpen || seen == kForceLost || seen == kLoopProblem || seen == kLowLoopGain;
  if (!loop_fault || InDemonstration()) return seen;

  ShutCause cause = seen;
  std::optional<UnitStatus> latest;
  const auto cut_answered = [&] {
    if (!unit_.reply) return false;
    latest = std::exchange(unit_.reply, std::nullopt);
    cause = InterlockCut(*latest).value_or(cause);
    return !latest->OutEnable;
  };
  unit_.reply.reset();
  forms::WaitUntil(cut_answered, kUnitPatience);
  unit_.reply = latest;
  return cause;
}

void SrunForm::LogCause(ShutCause cause) {
  using enum ShutCause;
  switch (cause) {
    // STOP is the operator's own, and the unit's faults have their boxes.
    case kStop:
    case kUnitLostPc:
    case kUnitSilent: return;
    case kTimeUp: LogData("Timer Shutdn"); break;
    case kGainOff: LogData("Man. Gain off"); break;
    case kEmergencyStop: LogData("Emerg. Stop"); break;
    case kEngineLost: LogData("Drvr Sht Dn"); break;
    case kLoopOpen: LogData("Svo. Loop Open"); break;
    case kForceLost: LogData("Force Sig. Lost"); break;
    case kLoopProblem: LogData("Svo. Loop prob."); break;
    case kLowLoopGain: LogData("Low Loop Gain"); break;
  }
  ShowLogOverNotes();
}

void SrunForm::QuietEngine() {
  StatsView[SineLead] = kLongLead;
  WaitSecs(1);
  engine_.Post(EngineRequest::Measure);
  LogForService("ShutDown - A");
  LogForService("ShutDown - SaveLastSetup complete");
  if (engine_.Gone()) {
    ReloadEngine();
    // Longer than the log's comment column: the rest of its row moves to the right, and it keeps
    // every value and its full-test time.
    LogData("Reloading Engine - B");
  }
  if (!AwaitEngine("0", "1")) return;
  LogForService("ShutDown - B");

  SetMixer(MASTER_VOL, MasterVol, 0);
  const host::Instant muted_at = host::Now();
  WaitSecs(1);
  if (engine_.Pending()) LogForService(UnansweredMuteLine(muted_at));
  if (!AwaitEngine("2a", "2")) return;
  LogForService("ShutDown - C");

  SetMixer(LINE_IN_2, LineIn2, 0);
  WaitSecs(1);
  if (AwaitEngine("Software Driver Problem[3a]", "3")) LogForService("ShutDown - D");
}

bool SrunForm::AwaitEngine(std::string_view gone_code, std::string_view silent_code) {
  if (engine_.Await(kShutdownPatience)) return true;
  const auto report = [](std::string_view code, const char* text) {
    forms::MsgBox({.text = "Software Driver Problem[" + std::string(code) + "], " + text});
  };
  if (engine_.Gone()) report(gone_code, "Engine is gone.");
  report(silent_code, "Exit to Program screen and reenter to run");
  return false;
}

void SrunForm::ResetRun(bool timed_end) {
  servo_.GainHeld = servo_.FullLogged = servo_.ServoEngaged = false;
  // The next run judges afresh what governs, and what its force sensor reads.
  servo_.SinForceGov = false;
  servo_.force = {};
  sweep_.FirstStepDone = sweep_.StartPressed = false;
  sweep_.DwellState = DwellPhase::kDwelling;
  resonance_.ResState = ResonancePhase::kSearching;
  resonance_.ResTrack = true;
  frequency_.dwell_held = false;
  LogForService("ShutDown - E");

  CalcRef();
  ShowFreq();
  LogForService("ShutDown - F");

  // A test that has run its time leaves its last levels on the screen.
  if (!timed_end) {
    input_.Ch1Accel = input_.Ch2Accel = input_.CtlAccel = kNoSignal;
    ZeroMeters();
  }
  SrunSysMeter.Clear();
  for (const Word word : {SineMeasCh1, SineMeasCh2, SineMeasCtl}) StatsView[word] = 0;
  StatsView[SineLead] = SinRunPace;
  LogForService("ShutDown - G");
}

void SrunForm::EndOfTest(bool timed_end) {
  const bool cycles_done = PgmParm.schedule == Schedule::kSweepCycles && sweep_.SweepCycCnt == 0;
  if (!timed_end && !cycles_done) return;

  if (SinResetUp) sweep_.Freq = Profile().back().frequency;
  if (SinResetDn) sweep_.Freq = Profile().front().frequency;
  if (!timed_end) CompRst_Click();
  FindBkptSeg();
  CalcRef();
  ShowFreq();
  if (cycles_done) ResetSweepCycles(true);
}

void SrunForm::LogForService(std::string_view comment) {
  if (ServiceMode) LogData(comment);
}

}  // namespace quorvel
