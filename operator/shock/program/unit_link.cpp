#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/services.h"
#include "operator/common/test_state.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/application.h"

namespace quorvel {
namespace {

using namespace brantle;
using namespace std::chrono_literals;

constexpr auto kBringUpTick = 500ms;
constexpr auto kOutputTick = 1000ms;
/// A unit that has not confirmed the cut by then is taken to be out of reach.
constexpr auto kOffPatience = 8s;
constexpr auto kMixerPatience = 4s;
constexpr auto kToneSettle = 1s;
/// The status request's spacing, and its answer at 1200 baud, with time to spare.
constexpr auto kFreshStatusPatience = 600ms;

constexpr int kUnitLostMessage = 7001;
/// Ticks of the unit clock without a frame that make a unit lost: sooner than its own watch cuts.
constexpr int kSilentClocksForLoss = 2;

constexpr forms::Color kLampNeutral = forms::Bgr(0xFFC0C0);
constexpr float kFullVolume = 65535;
/// A quick running mean on the inputs while the test is set up.
constexpr float kSetUpSmoothing = 0.7F;

/// The progress bar through the bring-up and the shutdown.
constexpr double kOffSent = 4, kOffWaiting = 2, kMostBringUp = 4.5, kBringUpStep = 1.5;

}  // namespace

void ShockTest::ConnectUnitLink() {
  CommTimer.OnTimer = [this] { CommTimer_Timer(); };
  CardClock.OnTimer = [this] { CardClock_Timer(); };
  unit_watch_.Start(link_.MSComm1.EventDescriptor(), [this] {
    if (link_.MSComm1.TakeReceiveEvent()) MSComm1_OnComm();
  });
}

void ShockTest::SendToUnit(std::string_view command) {
  if (InDemonstration() || !link_.MSComm1.IsOpen()) return;
  link_.MSComm1.Write(command);
  link_.CommTime = host::Now();
}

void ShockTest::StartUnitLink() {
  if (!InDemonstration() && !link_.MSComm1.IsOpen()) {
    // A port that will not open leaves the bring-up polling: Stop still ends it.
    (void)link_.MSComm1.Open(UnitPort);
  }
  if (link_.MSComm1.IsOpen()) link_.MSComm1.Read();
  link_.CommBuf.Clear();
  UnitReply.clear();
  link_.state = CommState::kStart;
  // On before the first tick, which may finish the bring-up and switch it off.
  CommTimer.SetEnabled(true);
  CommTimer_Timer();
}

void ShockTest::CommTimer_Timer() {
  const CommState state = link_.state;
  if (InDemonstration()) {
    if (state >= CommState::kEnablingOutput) return UnitReady();
    if (state <= CommState::kOutputOffSent) {
      WaitEngAck();
      EnableSystemDefaultSound();
      forms::DoEvents();
      link_.state = CommState::kOutputOffConfirmed;
    } else if (state == CommState::kOutputOffConfirmed) {
      OutputOffDone();
    } else {
      link_.state = CommState::kIdle;
    }
    return;
  }

  const std::optional<UnitStatus> unit = ParseStatus(UnitReply);
  if (state < CommState::kIdle) return ShutDownUnit(unit);
  // A stop asked for while the unit is brought up, silent or not, ends the test here: no step of
  // the run is in flight yet to take it.
  if (state >= CommState::kEnablingOutput && run_.HaltReq) {
    run_.HaltReq = false;
    return ShokStopBut_Click();
  }
  if (!link_.MSComm1.IsOpen()) return;
  if (!unit) {
    link_.MSComm1.Read();
    return PollIoBox();
  }
  if (state == CommState::kIdle || state == CommState::kReady) return PollIoBox();
  BringUpUnit(*unit);
}

void ShockTest::BringUpUnit(const UnitStatus& unit) {
  if (PgmParm.manual_equalisation) ShokRunBut.SetEnabled(false);
  const auto send = [this](std::string_view command, CommState next, const char* status) {
    SendToUnit(command);
    link_.state = next;
    ShokSysStatus.SetCaption(status);
  };

  switch (link_.state) {
    case CommState::kStart:
      SetLogButtons(false);
      CardClock.SetEnabled(false);
      CommTimer.SetInterval(kBringUpTick);
      CommTimer.Restart();
      // Whatever its latch says, the unit is to watch us from here on: its watch is what cuts the
      // drive when this program or the line to it is lost.
      link_.MSComm1.Read();
      return send(unit_command::kWatchPc, CommState::kOpeningComm, "Open Comm.");
    case CommState::kOpeningComm:
      if (unit.PcWatch) {
        link_.MSComm1.Read();
        return send(unit_command::kWatchPc, CommState::kOpeningComm, "Open Comm.");
      }
      [[fallthrough]];
    case CommState::kSettingFilter:
      if (unit.FilterSel != InputFilter::kH) {
        return send(unit_command::kFilterH, CommState::kSettingFilter, "Set HF Filter");
      }
      if (!unit.EStopOk) {
        EStopStat.SetBackColor(forms::kRed);
        return PollIoBox();
      }
      [[fallthrough]];
    case CommState::kEnablingOutput:
      if (!unit.OutEnable) {
        CommTimer.SetInterval(kOutputTick);
        CommTimer.Restart();
        CalcBar.SetValue(0);
        return send(unit_command::kOutputOn, CommState::kEnablingOutput, "Enabling Output");
      }
      if (unit.OutCut) {
        PollIoBox();
        if (CalcBar.Value() < kMostBringUp) CalcBar.SetValue(CalcBar.Value() + kBringUpStep);
        return;
      }
      return UnitReady();
    default: return;
  }
}

void ShockTest::UnitReady() {
  CalcBar.SetValue(0);
  link_.SilentClocks = 0;
  link_.FramesAtClock = link_.FramesHeard;
  link_.state = CommState::kReady;
  ScrnRunState = RunState::kRunning;
  CardClock.SetEnabled(true);
  CommTimer.SetEnabled(false);
  if (link_.BusyHold) {
    ShokRunBut.SetEnabled(true);
    ShokSysStatus.SetCaption("Ready");
    SetLogButtons(true);
  }
  if (!InDemonstration() && !ConfigureEngine()) return;
  if (link_.SvcDisp && !UnitReply.empty()) ScheduleHeading.SetCaption(UnitReply);
  log_.TstSaved = false;
  if (std::exchange(link_.BusyHold, false)) return;
  // Whatever restarted the engine since the test screen was entered, this test drives at the
  // level of the sensitivities it has now.
  ScaleChannels();
  ShokSysStatus.SetCaption("Noise Check Pulse 1");
  NoiseCheck(1);
}

ShockTest::EngineWait ShockTest::AwaitIdleEngine() {
  const bool idle = AwaitEngine(kMixerPatience);
  // A stop that came meanwhile has the last word: nothing may raise the drive after it.
  if (link_.state != CommState::kReady) return EngineWait::kStopped;
  if (engine_.Gone()) return EngineWait::kGone;
  if (!idle) return EngineWait::kTimedOut;
  link_.KeepAliveTime = host::Now();
  ShokWatchDog.Restart();
  return EngineWait::kAnswered;
}

void ShockTest::SetMixer(MixerFlag control, Word word, float level) {
  link_.StatsView[MixerFlags] = static_cast<float>(control);
  link_.StatsView[word] = level;
  engine_.Ask(EngineRequest::SetMixer);
}

bool ShockTest::ConfigureEngine() {
  // Returns whether the engine is ready for the next setting; otherwise the test has ended.
  const auto ready = [this](const char* box_number) {
    switch (AwaitIdleEngine()) {
      case EngineWait::kAnswered: return true;
      case EngineWait::kStopped: return false;
      case EngineWait::kGone:
        forms::MsgBox({.text = "Software Driver Problem, Exit to Intro screen and reenter to run"});
        break;
      case EngineWait::kTimedOut:
        ShokWatchDog.SetEnabled(false);
        if (box_number) {
          forms::MsgBox({.text = std::string("Software Driver Problem, Exit to Program screen and "
                                             "reenter to run, ") +
                                 box_number});
        }
        break;
    }
    ShokStopBut_Click();
    return false;
  };

  if (!ready("Msg 1")) return false;
  link_.StatsView[Spare5] = 0;
  link_.StatsView[DcSmooth] = kSetUpSmoothing;
  SetMixer(LINE_IN_2, LineIn2, LineInLevel(CalComp));
  if (!ready("Msg 2")) return false;
  link_.StatsView[Spare5] = 1;
  SetMixer(MASTER_VOL, MasterVol, kFullVolume);
  if (!ready("Msg 3")) return false;
  SetMixer(BASS, BassLevel, BassDefault);
  if (!ready(nullptr)) return false;
  SetMixer(TREBLE, TrebleLevel, TrebleDefault);
  forms::Wait(kToneSettle);
  if (!ready(nullptr)) return false;
  forms::Wait(kToneSettle);
  return link_.state == CommState::kReady;
}

void ShockTest::ShutDownUnit(const std::optional<UnitStatus>& unit) {
  if (link_.state <= CommState::kOutputOffRequested) {
    // Whatever the unit last said, or if it said nothing: the cut is asked for at once.
    if (!link_.MSComm1.IsOpen()) (void)link_.MSComm1.Open(UnitPort);
    CalcBar.SetValue(kOffSent);
    SendToUnit(unit_command::kOutputOff);
    link_.OffSentAt = host::Now();
    link_.state = CommState::kOutputOffSent;
    ShokRunBut.SetEnabled(false);
    ShokExitBut.SetEnabled(false);
    return;
  }
  if (link_.state == CommState::kOutputOffConfirmed) return OutputOffDone();

  if (host::Now() - link_.OffSentAt > kOffPatience) {
    // The unit cuts the drive by itself once it misses us; the screen must not wait for ever.
    OutputOffDone();
    HelpMsgBox(kUnitLostMessage, kRunLostText);
    return;
  }
  CalcBar.SetValue(kOffWaiting);
  if (!unit || unit->OutEnable) {
    SendToUnit(unit_command::kOutputOff);
  } else if (!unit->OutCut) {
    PollIoBox();
  } else {
    WaitEngAck();
    EnableSystemDefaultSound();
    link_.state = CommState::kOutputOffConfirmed;
  }
}

void ShockTest::OutputOffDone() {
  CommTimer.SetEnabled(false);
  link_.state = CommState::kIdle;
  ScrnRunState = RunState::kIdle;
  run_.mode = RunMode::kIdle;
  ShokExitBut.SetEnabled(true);
  ShokTestBut.SetEnabled(true);
  ShokSysStatus.SetCaption(std::exchange(run_.MaxDrvStop, false) ? "Max Drive Shutdown"
                                                                 : "Output Off");
  forms::Beep();
  OutputLite.SetBackColor(forms::kRed);
  LogRecallBut.SetEnabled(true);
  ShowRunButtonReady(true);
  for (forms::Label* lamp : {&ExtRunStat, &EStopStat, &ExtAlarmStat}) {
    lamp->SetBackColor(kLampNeutral);
  }
  link_.EStopOn = false;
  SetLogButtons(true);
  CalcBar.SetValue(0);
}

void ShockTest::MSComm1_OnComm() {
  if (InDemonstration()) return;
  if (const std::optional<UnitStatus> frame = link_.CommBuf.Add(link_.MSComm1.Read())) {
    UnitReply = frame->Letters();
    ++link_.FramesHeard;
  }
  const std::optional<UnitStatus> unit = ParseStatus(UnitReply);
  if (!unit) return;
  if (link_.SvcDisp) ScheduleHeading.SetCaption(UnitReply);

  FollowExternalRun(*unit);
  FollowEmergencyStop(*unit);
  FollowAlarm(*unit);
  if (unit->PcWatch && UnitWatched()) EndForLostUnit();
}

bool ShockTest::UnitWatched() const {
  return ScrnRunState == RunState::kRunning && link_.state == CommState::kReady && !link_.BusyHold;
}

void ShockTest::EndForLostUnit() {
  ScrnRunState = RunState::kIdle;
  ShokShutDown();
  HelpMsgBox(kUnitLostMessage, kRunLostText);
  ShokStopBut_Click();
}

void ShockTest::HearUnitNow() {
  // The clock polls every few seconds. An emergency stop pressed since is heard before the next
  // pulse goes out, and before a silent pulse is taken for a fault of the accelerometers.
  if (InDemonstration() || !link_.MSComm1.IsOpen() || link_.state != CommState::kReady) return;
  forms::WaitUntil([this] { return host::Now() - link_.CommTime >= kUnitPollSpacing; },
                   kUnitPollSpacing);
  const unsigned heard = link_.FramesHeard;
  SendToUnit(unit_command::kStatus);
  // A unit that does not answer cuts the drive by itself once it misses us.
  forms::WaitUntil([&] { return link_.FramesHeard != heard; }, kFreshStatusPatience);
}

void ShockTest::FollowExternalRun(const UnitStatus& unit) {
  const bool external = PgmParm.pulse_trigger == PulseTrigger::kExternal;
  if (unit.ExternalRunAsked() && !link_.ExtRunOn) {
    link_.ExtRunOn = true;
    forms::DoEvents();
    if (run_.mode > RunMode::kEqualizing && external && ShokRunBut.Enabled() && !run_.AutoClick) {
      ShokRunBut_Click();
    }
  } else if (!unit.ExternalRunAsked() && link_.ExtRunOn) {
    link_.ExtRunOn = false;
    forms::DoEvents();
  }
  if (unit.EStopOk && !link_.EStopOn) EStopStat.SetBackColor(forms::kGreen);
  const bool running = link_.ExtRunOn && unit.ExternalRunAsked();
  ExtRunStat.SetBackColor(!external ? kLampNeutral : running ? forms::kGreen : forms::kRed);
}

void ShockTest::FollowEmergencyStop(const UnitStatus& unit) {
  if (unit.EStopOk && link_.EStopOn) {
    link_.EStopOn = false;
    EStopStat.SetBackColor(forms::kGreen);
    return;
  }
  // A drive cut while it is enabled is the emergency-stop circuit at work too.
  const bool stopped = !unit.EStopOk || (unit.OutCut && unit.OutEnable);
  const bool watched = run_.mode > RunMode::kNoiseCheck || !PgmParm.manual_equalisation;
  if (link_.EStopOn || !stopped || link_.state != CommState::kReady || !watched) return;
  link_.EStopOn = true;
  EStopStat.SetBackColor(forms::kRed);
  OutputLite.SetBackColor(forms::kRed);
  ExtEmergStop();
}

void ShockTest::FollowAlarm(const UnitStatus& unit) {
  const bool watched = PgmParm.alarms_on && (ChanTbl[1].alarm || ChanTbl[2].alarm);
  if (watched) {
    ExtAlarmStat.SetBackColor(unit.AlarmOut ? forms::kYellow : forms::kGreen);
    return;
  }
  if (unit.AlarmOut && !InDemonstration() && link_.MSComm1.IsOpen()) {
    link_.MSComm1.Write(unit_command::kAlarmOff);
  }
  ExtAlarmStat.SetBackColor(kLampNeutral);
}

void ShockTest::CardClock_Timer() {
  // A unit that answers nothing from one tick to the next has lost the line, and with it every
  // interlock: the run ends.
  const bool silent = link_.FramesHeard == std::exchange(link_.FramesAtClock, link_.FramesHeard);
  link_.SilentClocks = silent ? link_.SilentClocks + 1 : 0;
  if (link_.SilentClocks >= kSilentClocksForLoss && !InDemonstration() && UnitWatched()) {
    link_.SilentClocks = 0;
    return EndForLostUnit();
  }
  ServiceUnit();
}

// Long drawings call this too. They hear no answer while they draw, so only the clock's own ticks
// judge whether the unit has gone quiet.
void ShockTest::ServiceUnit() {
  const std::optional<UnitStatus> unit = ParseStatus(UnitReply);
  const bool alarm = run_.AlarmOn && PgmParm.alarms_on;
  if (unit && alarm && !unit->AlarmOut) return SendToUnit(unit_command::kAlarmOn);
  if (unit && !alarm && unit->AlarmOut) return SendToUnit(unit_command::kAlarmOff);
  PollIoBox();
}

}  // namespace quorvel
