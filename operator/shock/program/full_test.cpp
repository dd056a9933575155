#include <utility>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/interface_unit.h"
#include "operator/common/test_state.h"
#include "operator/shock/analysis/alarm_window.h"
#include "operator/shock/analysis/received_pulse.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace brantle;

using namespace shock_look;

/// The lamp of a channel that is watched but not yet armed.
constexpr forms::Color kNotArmedLamp = forms::Bgr(0xDDFFDB);

/// How long a pulse waits for the engine to finish the request before it.
constexpr auto kBeforeTransmit = std::chrono::seconds(8);
/// The automatic timer looks every half second whether the next pulse is due, so pulses may come
/// that much later than their repetition without the engine holding them up.
constexpr double kRepetitionSlack = 0.5;

/// What one channel's tests found.
enum class ChannelVerdict { kNone, kAbort, kAlarm, kInside };

}  // namespace

void ShockTest::FireFull(int step) {
  // A pulse that was fired is judged before the test pauses; its abort tests are not skipped.
  if (step == 3) return EvaluateFullPulse();
  // A Reset or a shutdown has ended the test: what was prepared for it is not sent.
  if (run_.mode == RunMode::kIdle) {
    run_.PulseBusy = false;
    return;
  }
  if (run_.HaltReq) {
    // Only a drive that was made to the end, in a run that goes on, is kept for Continue.
    if (step != 2 || run_.mode == RunMode::kIdle) run_.PulseBusy = false;
    run_.step = {RunStage::kFireFull, 1};
    return ShowPauseState();
  }
  // A call that finds the drive made is the transmission, whatever its step.
  if (step == 2 || run_.PulseBusy) return TransmitFullPulse();

  CalcBar.SetValue(1);
  AutoTimer.SetEnabled(false);
  GenSeries(1);
  // A drive that the correction refused has ended the run; there is nothing to transmit.
  run_.PulseBusy = run_.mode != RunMode::kIdle;
}

void ShockTest::TransmitFullPulse() {
  // The automatic timer ticks on through the waits below; it must see this pulse under way.
  const ScopedFlag sending(run_.Sending);
  run_.PulseBusy = false;
  const RunWatch before = WatchRun();
  HearUnitNow();
  forms::WaitUntil([this] { return link_.StatsView[EngAck] != AckPending; }, kBeforeTransmit);
  AfterWait after = CheckAfterWait(before);
  OutputLite.SetBackColor(kSending);
  if (after == AfterWait::kGoOn && !InDemonstration()) after = WaitEngAckWatched();
  if (after == AfterWait::kHalted) {
    // The drive was corrected and checked for this response: Continue sends it as it is, and does
    // not correct it a second time from the same response.
    run_.PulseBusy = true;
    run_.step = {RunStage::kFireFull, 1};
    return ShowPauseState();
  }
  if (after == AfterWait::kEnded) return;

  // A pulse at a lowered reference is not one of the test's.
  run_.PulseCounted = run_.TgtRatio >= 1;
  // A count that starts again starts the averages again with it.
  if (run_.PulseCounted && ++run_.FtPulses == 1) ClearAverages();
  ShowPulseCount();
  if (InDemonstration()) {
    DemoRcvPulse();
  } else {
    TransmitShockPulse();
  }
  EngineTimer.SetEnabled(true);
  TellRepetition();
  run_.LastFireTime = host::Now();
  run_.step = {RunStage::kFireFull, 3};
  run_.ServoHold = false;
}

void ShockTest::TellRepetition() {
  const bool automatic = std::exchange(run_.AutoPulse, false);
  const host::Instant last = std::exchange(run_.SentAt, host::Now());
  if (!automatic || run_.RateTold) return;
  // A pulse is made, sent, received and judged before the next is made; on a short repetition that
  // takes longer than the program asks. The test goes on as fast as it can, and says so once.
  const double apart = std::chrono::duration<double>(run_.SentAt - last).count();
  if (apart <= PgmParm.repetition_seconds + kRepetitionSlack) return;
  run_.RateTold = true;
  log_.StatusMsg = "Rep. Rate " + text::Format(apart, "0.0") + " s, Fastest Possible";
  ShokLogLine();
}

void ShockTest::EvaluateFullPulse() {
  if (run_.MisfireCnt >= 1) return AnswerMisfire();

  CalcBar.SetValue(6);
  OutputLite.SetBackColor(kJudging);
  {
    const ScopedFlag judging(run_.JudgingFull);
    CalcRcvPulse();
  }
  PlotShokGph();
  if (run_.mode == RunMode::kIdle) return;
  if (JudgeFullPulse()) return;

  LogFullPulse();
  if (run_.HaltReq) {
    run_.step = {RunStage::kFireFull, 1};
    return ShowPauseState();
  }
  AwaitNextPulse();
}

void ShockTest::AnswerMisfire() {
  if (run_.MisfireCnt == 1) {
    ShokSysStatus.SetCaption("No Sync, repeat Pulse " + text::Format(run_.FtPulses, "0"));
    OutputLite.SetBackColor(kMissed);
    forms::DoEvents();
    return TransmitFullPulse();
  }
  ShokSysStatus.SetCaption("No Sync Pulse, Shut down");
  OutputLite.SetBackColor(kMissed);
  forms::DoEvents();
  ShokRunBut.SetEnabled(false);
  // No box follows, and the shutdown's own status replaces this one: the log keeps the reason.
  log_.StatusMsg = "No Sync Pulse, Shut down";
  ShokLogLine();
  ShokShutDown();
}

bool ShockTest::JudgeFullPulse() {
  const AlarmWindow window =
      AlarmWindowOf(ShokSegDur, PgmTbl.detect_time, PgmTbl.detect_in_percent);
  if (PgmParm.alarms_on) {
    if (CheckChannels()) {
      AutoTimer.SetEnabled(false);
      ShokStopBut_Click();
      ShokSysStatus.SetCaption("Channel Abort");
      return true;
    }
    if (window.Inside(run_.CtlAlmCnt) && run_.mode != RunMode::kFullTestWaiting) {
      run_.mode = RunMode::kFullTestFiring;
      ShowTriggerButtons();
    }
  } else if (window.Quiet(run_.CtlAlmCnt) && run_.mode != RunMode::kFullTestWaiting) {
    run_.mode = RunMode::kFullTestFiring;
    if (window.Inside(run_.Ch1AlmCnt)) run_.Ch1AlmArmed = true;
    if (window.Inside(run_.Ch2AlmCnt)) run_.Ch2AlmArmed = true;
    ShowTriggerButtons();
  }
  return false;
}

void ShockTest::LogFullPulse() {
  CalcBar.SetValue(0);
  run_.step = {RunStage::kFireDone, 0};
  run_.RefOfsSteps = 0;
  log_.StatusMsg = "Full Test Pulse " + text::Str(run_.FtPulses);
  ShokLogLine();
}

void ShockTest::AwaitNextPulse() {
  switch (PgmParm.pulse_trigger) {
    case PulseTrigger::kAutomatic:
      // The sequencer fires the next when its time has come, or completes the test.
      if (run_.mode == RunMode::kFullTestFiring) AutoTimer_Timer();
      return;
    case PulseTrigger::kManual:
    case PulseTrigger::kExternal:
      ShokUpBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
      ShokDnBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
      ShokStopBut.SetEnabled(true);
      ShokResetBut.SetEnabled(true);
      run_.mode = RunMode::kFullTestWaiting;
      ShokRunBut.SetEnabled(true);
      run_.IdleSecs = 0;
      // It counts how long the test waits for the next trigger.
      AutoTimer.SetEnabled(true);
      return;
  }
}

void ShockTest::RecordFullPulse(bool felt) {
  log_.TstEndTime = text::FormatTime(host::WallNow(), "m/d/yy h:mm:ss");
  // The summary's averages are those of the test's own pulses, not of any at a lowered level, nor
  // of one whose signal collapsed: a cut sensor would pull them down.
  if (!run_.PulseCounted || !felt) return;
  // Of the peaks as the labels show them, with the sign the table felt: a test that went the
  // wrong way must not be logged as the one asked for.
  const ShockPulse pulse = MeasureSetupNow().pulse;
  const auto peak1 = static_cast<float>(FeltPeak(run_.Measured.channel1, pulse));
  const auto peak2 = static_cast<float>(FeltPeak(run_.Measured.channel2, pulse));
  const auto f = static_cast<float>(++log_.AvgPulses);
  log_.AvgCh1Acc = (f - 1) / f * log_.AvgCh1Acc + peak1 / f;
  log_.AvgCh2Acc = (f - 1) / f * log_.AvgCh2Acc + peak2 / f;
}

void ShockTest::ClearAverages() {
  log_.AvgPulses = 0;
  log_.AvgCh1Acc = log_.AvgCh2Acc = 0;
}

void ShockTest::ShowTriggerButtons() {
  switch (PgmParm.pulse_trigger) {
    case PulseTrigger::kManual:
      ShokUpBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
      ShokDnBut.SetEnabled(AcsOk[AcsItem::kTestRunningChanges]);
      ShokStopBut.SetEnabled(true);
      ShokResetBut.SetEnabled(true);
      if (run_.FtPulses != 0) {
        ShowRunButton("Pu&lse", shock_look::kRunWordPoints, kReady);
      } else {
        ShowRunButton("Pu&lse " + ShokDmdAcc.Caption() + "g", shock_look::kRunLevelPoints, kReady);
      }
      SetLogButtons(true);
      return;
    case PulseTrigger::kExternal:
      return ShowRunButton("Ext &Trig", shock_look::kRunPhrasePoints, kReady);
    case PulseTrigger::kAutomatic:
      return ShowRunButton("S&top", shock_look::kRunWordPoints, std::nullopt);
  }
}

bool ShockTest::CheckChannels() {
  const AlarmWindow window =
      AlarmWindowOf(ShokSegDur, PgmTbl.detect_time, PgmTbl.detect_in_percent);
  struct Channel {
    int number;
    bool& armed;
    int32_t alarm_count;
    int32_t abort_count;
    forms::Label& lamp;
  };
  Channel channels[] = {{1, run_.Ch1AlmArmed, run_.Ch1AlmCnt, run_.Ch1AbtCnt, ShokCh1AlLite},
                        {2, run_.Ch2AlmArmed, run_.Ch2AlmCnt, run_.Ch2AbtCnt, ShokCh2AlLite}};
  const bool control_in_band =
      run_.TgtRatio == 1 && window.Inside(run_.Measured.control.outside_alarm_band);
  bool aborted = false;
  bool ch1_inside = false;
  for (Channel& channel : channels) {
    const InputChannel& watch = ChanTbl.at(static_cast<size_t>(channel.number));
    const std::string number = std::to_string(channel.number);
    if (!watch.alarm && !watch.abort) continue;
    if (!channel.armed) {
      // The channels are armed by the first pulse at the programmed level whose control signal kept
      // to its band, and judged on that pulse already. A channel armed only by a pulse of its own
      // in band would never be watched if it read out of its band from the start.
      if (!control_in_band) {
        channel.lamp.SetBackColor(kNotArmedLamp);
        continue;
      }
      channel.armed = true;
      channel.lamp.SetBackColor(forms::kGreen);
      log_.StatusMsg = "Alarm " + number + " Active";
      ShokLogLine();
    }
    if (watch.abort && !window.Inside(channel.abort_count)) {
      channel.lamp.SetBackColor(kChannelAbort);
      run_.AlarmOn = true;
      ShokSysStatus.SetCaption("Channel " + number + " Abort");
      log_.StatusMsg = "Ch " + number + " Abort";
      ShokLogLine();
      aborted = true;
    } else if (watch.alarm && !window.Inside(channel.alarm_count)) {
      if (!run_.AlarmOn) {
        channel.lamp.SetBackColor(kChannelAlarm);
        if (link_.MSComm1.IsOpen()) link_.MSComm1.Write(unit_command::kAlarmOn);
        run_.AlarmOn = true;
        ShokSysStatus.SetCaption("Channel " + number + " Alarm");
        log_.StatusMsg = "Ch " + number + " Alarm";
        ShokLogLine();
      }
      if (channel.number == 2) run_.Ch2AlOk = false;
    } else {
      channel.lamp.SetBackColor(forms::kGreen);
      if (channel.number == 1) ch1_inside = true;
      if (channel.number == 2) run_.Ch2AlOk = true;
    }
  }
  // The alarm holds until both channels are back inside their bands; a channel that is not
  // watched does not hold it.
  const bool ch1_clear = ch1_inside || (!ChanTbl[1].alarm && !ChanTbl[1].abort);
  const bool ch2_clear = run_.Ch2AlOk || (!ChanTbl[2].alarm && !ChanTbl[2].abort);
  if (ch1_clear && ch2_clear) run_.AlarmOn = false;
  return aborted;
}

}  // namespace quorvel
