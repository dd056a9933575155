#include <chrono>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/test_state.h"
#include "operator/shock/analysis/limits.h"
#include "operator/shock/analysis/ramp_checks.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/records/log_texts.h"
#include "platform/text/numbers.h"

// Equalisation pulses that climb in quarters to the equalisation level, each drive corrected from
// the last response, until the control signal stays inside its tolerance; then the full test is
// made ready by the programmed triggers.

namespace quorvel {
namespace {

using namespace std::chrono_literals;

/// The longest wait for the engine's last answer before a pulse is sent all the same.
constexpr auto kBeforeTransmit = 8s;
/// A ramp pulse is sent twice at most.
constexpr int kRampPulseMisfires = 2;

enum Progress { kPreparing = 1, kMeasuring = 6 };

bool AnyChannelWatched() {
  for (int c = 1; c <= 2; ++c) {
    if (ChanTbl[c].alarm || ChanTbl[c].abort) return true;
  }
  return false;
}

}  // namespace

void ShockTest::EqualizeRamp(int step) {
  // A pulse that was fired is judged before the ramp pauses: its abort tests are not skipped.
  if (step == 3) {
    EvaluateRampPulse();
    return;
  }
  if (run_.HaltReq) {
    // A drive made to the end stays for Continue.
    PauseAt(RunStage::kEqualizeRamp);
    return;
  }
  if (run_.PulseBusy && run_.step.stage == RunStage::kGenSeries) {
    // A pause came inside the drive correction: it is finished and checked before anything is sent.
    GenSeries(run_.step.number);
    return;
  }
  if (step == 2 || run_.PulseBusy) {
    TransmitRampPulse();
  } else {
    PrepareRampPulse();
  }
}

void ShockTest::PrepareRampPulse() {
  // The first four pulses are prepared at ramp step 1, each later one a step higher; a held pulse
  // goes back to step 1.
  if (!run_.ServoHold && run_.RampStep >= kRampStepsToLevel) {
    run_.RampPulseNo += 1;
  } else {
    run_.RampPulseNo = 1;
    run_.RampStep += 1;
  }
  LockForPulse();
  ShokSysStatus.SetCaption("Transmit Equalize Pulse " +
                           text::Format(run_.RampPulseNo + run_.RampStep - 1, "0"));
  CalcBar.SetValue(kPreparing);
  run_.TgtRatio = static_cast<float>(
      RampPulseRatio(run_.RampPulseNo, PgmParm.equalisation_level, run_.AmaxC, Pulse.peak));
  GenSeries(1);
  // A drive that the correction refused has ended the run; there is nothing to transmit.
  run_.PulseBusy = !RunStopped();
}

void ShockTest::TransmitRampPulse() {
  const ScopedFlag sending(run_.Sending);
  run_.PulseBusy = false;
  AfterWait after = run_.HaltReq ? AfterWait::kHalted : AwaitAnswer(kBeforeTransmit);
  if (after == AfterWait::kGoOn) {
    OutputLite.SetBackColor(shock_look::kSending);
    after = SendPulse(false, {RunStage::kEqualizeRamp, 3});
  }
  if (after == AfterWait::kHalted) {
    // The drive was made and checked: Continue sends it.
    run_.PulseBusy = true;
    PauseAt(RunStage::kEqualizeRamp);
    return;
  }
  if (after == AfterWait::kGoOn) run_.ServoHold = false;
}

void ShockTest::EvaluateRampPulse() {
  if (run_.MisfireCnt > 0) {
    return RepeatMissedPulse(kRampPulseMisfires,
                             "Equ " + text::Format(run_.RampStep + run_.RampPulseNo - 1, "0"),
                             &ShockTest::TransmitRampPulse);
  }
  CalcBar.SetValue(kMeasuring);
  OutputLite.SetBackColor(shock_look::kJudging);
  CalcRcvPulse();
  PlotShokGph();
  if (RunStopped()) return;

  const AlarmWindow window =
      AlarmWindowOf(ShokSegDur, PgmTbl.detect_time, PgmTbl.detect_in_percent);
  const bool alarms_checked = PgmParm.alarms_on && AnyChannelWatched();
  bool ready = false;
  if (alarms_checked) {
    if (CheckRampChannels(window)) {
      AutoTimer.SetEnabled(false);
      ShokStopBut_Click();
      ShokSysStatus.SetCaption("Channel Abort");
      return;
    }
    ready = window.Inside(run_.CtlAlmCnt);
  } else {
    ShokCh1AlLite.SetBackColor(shock_look::kChannelUnwatched);
    ShokCh2AlLite.SetBackColor(shock_look::kChannelUnwatched);
    ready = window.Quiet(run_.CtlAlmCnt);
  }
  ready = ready && run_.RampPulseNo >= kRampStepsToLevel;

  if (!(ready ? EndRamp(alarms_checked, window) : AimNextRampPulse())) return;
  ShokRunBut.SetEnabled(true);
  OfferPolarity();
  ShowBusy(false);
}

bool ShockTest::CheckRampChannels(const AlarmWindow& window) {
  bool aborted = false;
  // Whether channel 1 was found back inside its band in this very evaluation.
  bool channel1_back = false;
  const std::array<forms::Label*, 3> lamps{nullptr, &ShokCh1AlLite, &ShokCh2AlLite};
  const std::array<int32_t, 3> alarms{0, run_.Ch1AlmCnt, run_.Ch2AlmCnt};
  const std::array<int32_t, 3> aborts{0, run_.Ch1AbtCnt, run_.Ch2AbtCnt};
  for (int c = 1; c <= 2; ++c) {
    const InputChannel& channel = ChanTbl[c];
    if (!channel.alarm && !channel.abort) continue;
    const std::string number = std::to_string(c);
    if (channel.abort && !window.Inside(aborts[c])) {
      lamps[c]->SetBackColor(shock_look::kChannelAbort);
      run_.AlarmOn = true;
      ShokSysStatus.SetCaption("Channel " + number + " Abort");
      aborted = true;
      log_.StatusMsg = "Ch " + number + " Abort";
      ShokLogLine();
    } else if (channel.alarm && !window.Inside(alarms[c])) {
      if (run_.AlarmOn) continue;
      lamps[c]->SetBackColor(shock_look::kChannelAlarm);
      if (link_.MSComm1.IsOpen() && !InDemonstration()) link_.MSComm1.Write("AH");
      run_.AlarmOn = true;
      ShokSysStatus.SetCaption("Channel " + number + " Alarm");
      log_.StatusMsg = "Ch " + number + " Alarm";
      ShokLogLine();
      if (c == 1) {
        channel1_back = false;
      } else {
        run_.Ch2AlOk = false;
      }
    } else {
      lamps[c]->SetBackColor(shock_look::kChannelInBand);
      if (!run_.AlarmOn) continue;
      if (c == 1) {
        channel1_back = true;
      } else {
        run_.Ch2AlOk = true;
      }
      log_.StatusMsg = "Ch " + number + " Al Ok";
      ShokLogLine();
    }
  }
  // The alarm is released once every watched channel is back inside its band, one alone too.
  const bool watched1 = ChanTbl[1].alarm || ChanTbl[1].abort;
  const bool watched2 = ChanTbl[2].alarm || ChanTbl[2].abort;
  if (!aborted && (!watched1 || channel1_back) && (!watched2 || run_.Ch2AlOk)) {
    run_.AlarmOn = false;
  }
  return aborted;
}

bool ShockTest::AimNextRampPulse() {
  if (!run_.ServoHold) {
    run_.NextRef = static_cast<float>(Pulse.peak *
                                      RampRatio(run_.RampPulseNo + 1, PgmParm.equalisation_level));
    ShokDmdAcc.SetCaption(ReferenceText(run_.NextRef));
  }
  DetRef.SetCaption(ShokDmdAcc.Caption());
  if (OverShakerLimits()) return false;
  if (PgmParm.manual_equalisation) {
    ShowRunButton("Equa&lize " + ShokDmdAcc.Caption() + "g", shock_look::kRunLongPoints,
                  std::nullopt);
    for (forms::Button* button : {&ShokStopBut, &ShokResetBut, &PrintGphBut}) {
      button->SetEnabled(true);
    }
    SetLogButtons(true);
  } else {
    AutoTimer.SetEnabled(true);
  }
  return true;
}

bool ShockTest::EndRamp(bool alarms_checked, const AlarmWindow& window) {
  run_.mode = RunMode::kFullTestFiring;
  if (!alarms_checked) {
    log_.TstHdr[4] = StartTimeLine(host::WallNow());
    log_.StatusMsg = "Start Full Test";
    ShokLogLine();
    run_.Ch1AlmArmed = window.Inside(run_.Ch1AlmCnt);
    run_.Ch2AlmArmed = window.Inside(run_.Ch2AlmCnt);
  }
  run_.TgtRatio = 1;
  if (!run_.ServoHold) run_.NextRef = Pulse.peak;
  ShokDmdAcc.SetCaption(text::Format(run_.NextRef, "0.0"));
  DetRef.SetCaption(ShokDmdAcc.Caption());
  if (OverShakerLimits()) return false;
  CalcBar.SetValue(0);
  ShowRampReady(alarms_checked);
  return true;
}

void ShockTest::ShowRampReady(bool alarms_checked) {
  const std::string reference = text::Format(run_.NextRef, ".00g");
  const bool manual_eq = PgmParm.manual_equalisation;
  const PulseTrigger trigger = PgmParm.pulse_trigger;

  if (!manual_eq && trigger == PulseTrigger::kAutomatic && !PgmParm.hold_after_equalisation) {
    // The sequencer starts the full test as soon as the engine has answered.
    run_.mode = RunMode::kFullTestStarting;
    if (alarms_checked) {
      ShokSysStatus.SetCaption("Auto Test Run");
      log_.TstHdr[4] = StartTimeLine(host::WallNow());
      log_.StatusMsg = "Auto Start Full Test";
      ShokLogLine();
    } else {
      ShokSysStatus.SetCaption(run_.ServoHold ? "Auto Test Servo Hold" : "Auto Test Run");
    }
    AutoTimer.SetEnabled(true);
    return;
  }

  std::string caption;
  double font = 12;
  std::string status;
  std::string logged;
  if (trigger == PulseTrigger::kManual) {
    caption = "Pu&lse " + reference;
    font = 16;
    status = "Ready- Full Test";
    logged = "Ready for Man Pulse";
  } else if (trigger == PulseTrigger::kExternal) {
    caption = " Ext &Trig " + reference;
    status = "Ready- External Run";
    logged = "Hold for Ext. Trig";
  } else {
    caption = " Au&to Run " + reference;
    status = "Ready- Auto Test Run";
    // An automatic test held after an automatic ramp logs nothing more.
    if (manual_eq) logged = "Hold for Auto Test";
  }
  run_.mode = manual_eq && trigger == PulseTrigger::kManual ? RunMode::kFullTestFiring
                                                            : RunMode::kFullTestWaiting;
  ShowRunButton(caption, font, shock_look::kReady);
  ShokStopBut.SetEnabled(true);
  ShokResetBut.SetEnabled(true);
  const bool print = trigger == PulseTrigger::kManual ||
                     (trigger == PulseTrigger::kAutomatic && !manual_eq) ||
                     (trigger == PulseTrigger::kExternal && !alarms_checked);
  if (print) PrintGphBut.SetEnabled(true);
  if (manual_eq && trigger == PulseTrigger::kManual) {
    ShokDnBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
  }
  ShokSysStatus.SetCaption(status);
  if (!logged.empty()) {
    log_.StatusMsg = logged;
    ShokLogLine();
  }
  if (trigger == PulseTrigger::kExternal) {
    CardClock.SetInterval(1000ms);
  } else if (!(manual_eq && trigger == PulseTrigger::kManual)) {
    CardClock.SetInterval(4000ms);
  }
  if (!manual_eq || trigger == PulseTrigger::kManual) SetLogButtons(true);
  if (!manual_eq) AutoTimer.SetEnabled(true);
}

bool ShockTest::OverShakerLimits(PulseWay way) {
  if (!Vsys.abort_on_limit) return false;
  TargetAbortCheck(way);
  if (!RunStopped()) return false;
  // The check asked for the stop, which has now been made.
  run_.HaltReq = false;
  return true;
}

}  // namespace quorvel
