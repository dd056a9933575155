#include <span>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/calibration_curves.h"
#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/shock/analysis/meter_texts.h"
#include "operator/shock/analysis/pulse_faults.h"
#include "operator/shock/analysis/received_pulse.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/program/shock_test.h"

namespace quorvel {
namespace {

// What the progress bar shows once both channels are measured.
constexpr int kChannelsMeasured = 4;
// The demonstration's shaker and inputs: received counts per drive count.
constexpr float kDemoLoopGain = 5;
constexpr auto kDemoSpectrumPatience = std::chrono::seconds(3);
// Points, of the figures written on the graph after a pulse.
constexpr double kGraphFigureSize = 7.9;

std::span<const float> FrameOf(const brantle::SharedArray& view, int32_t frame) {
  return std::span<const float>(view.begin(), view.end()).first(static_cast<size_t>(frame));
}

}  // namespace

MeasureSetup ShockTest::MeasureSetupNow() const {
  ShockPulse pulse = Pulse;
  pulse.polarity_a = run_.PulsePol > 0;
  return {.pulse = pulse,
          .durations = ShokSegDur,
          .target_length = reference_.made.indices.length,
          .channels = ChanTbl,
          .control = CtlChan,
          .alarms_on = PgmParm.alarms_on,
          .alarm_offset = PgmTbl.alarm_offset,
          .abort_offset = PgmTbl.abort_offset,
          .negative_shaker_sign = run_.VsysPol < 0,
          .mode = run_.mode,
          .full_test_pulses = run_.FtPulses,
          .calibration_run = ShokCalRun,
          .target_ratio = run_.TgtRatio,
          .alarm_active = {false, run_.Ch1AlmArmed, run_.Ch2AlmArmed},
          .input_coupling_hz = InputEqualised() ? 0 : InputCouplingHz(CalComp),
          .table_received = !InDemonstration()};
}

bool ShockTest::InputEqualised() const {
  // A capture divides the input's own response out of every received series; unity leaves it in.
  constexpr size_t kFirstBinReal = 2;
  return views_.EqSp[kFirstBinReal] != kUnityEqualisation;
}

void ShockTest::MeasureRcvPulse() {
  program_.FrameLen = FrameLen(ShokFrame15);
  // The long frame's series end one sample later, as the engine writes them.
  run_.TsEnd = ShokFrame15 ? kLongFrameLen + 1 : kShortFrameLen;
  CalcCtlBand();

  const int32_t frame = program_.FrameLen;
  const PulseSeries series{.channel1 = FrameOf(views_.RcvTS1, frame),
                           .channel2 = FrameOf(views_.RcvTS2, frame),
                           .reference = FrameOf(reference_.TgtTS, frame)};
  const MeasureSetup setup = MeasureSetupNow();
  ReceivedPulse& measured = run_.Measured;
  MeasurePulse(series, setup, measured);

  const SignalReading& first = measured.channel1;
  const SignalReading& second = measured.channel2;
  const SignalReading& control = measured.control;
  run_.Amax1 = static_cast<float>(first.peak);
  run_.Vmax1 = static_cast<float>(first.velocity);
  run_.Dmax1 = static_cast<float>(first.displacement);
  run_.Amax2 = static_cast<float>(second.peak);
  run_.Vmax2 = static_cast<float>(second.velocity);
  run_.Dmax2 = static_cast<float>(second.displacement);
  run_.AmaxC = static_cast<float>(control.peak);
  run_.VmaxC = static_cast<float>(control.velocity);
  run_.DmaxC = static_cast<float>(control.displacement);
  run_.DrefC = static_cast<float>(control.within_reference);
  run_.Ch1AlmCnt = first.alarm_count;
  run_.Ch1AbtCnt = first.abort_count;
  run_.Ch2AlmCnt = second.alarm_count;
  run_.Ch2AbtCnt = second.abort_count;
  run_.CtlAlmCnt = control.alarm_count;
  if (run_.mode == RunMode::kLoopCheck) run_.LoopAvgAcc = static_cast<float>(measured.loop_mean);

  // A channel that is off keeps showing its last reading.
  // The peaks are shown with the sign of the table's motion, so that a pulse that went the wrong
  // way does not read as the one asked for.
  const auto show = [&setup](const SignalReading& reading, forms::Label& acceleration,
                             forms::Label& velocity, forms::Label& displacement) {
    const MeterTexts texts = MeterTextsOf(FeltPeak(reading, setup.pulse), reading.velocity,
                                          reading.displacement, Vsys.units);
    acceleration.SetCaption(texts.acceleration);
    velocity.SetCaption(texts.velocity);
    displacement.SetCaption(texts.displacement);
  };
  if (ChanTbl[1].IsOn()) show(first, DetCh1Acc, DetCh1Vel, DetCh1Dis);
  if (ChanTbl[2].IsOn()) show(second, DetCh2Acc, DetCh2Vel, DetCh2Dis);
  CalcBar.SetValue(kChannelsMeasured);
}

void ShockTest::ShowControlMeters() {
  const SignalReading& control = run_.Measured.control;
  const MeasureSetup setup = MeasureSetupNow();
  const double peak = FeltControlPeak(run_.Measured, setup);
  const MeterTexts texts = MeterTextsOf(peak, control.velocity, control.displacement, Vsys.units);
  for (forms::Label* meter : {&DetCntAcc, &ShokAccelMeter}) meter->SetCaption(texts.acceleration);
  for (forms::Label* meter : {&DetCntVel, &ShokVelMeter}) meter->SetCaption(texts.velocity);
  for (forms::Label* meter : {&DetCntDis, &ShokDispMeter}) meter->SetCaption(texts.displacement);
  // What is written on the graph next, its figures of the pulse, is small and black.
  if (GphPic) {
    GphPic->SetTextSize(kGraphFigureSize);
    GphPic->SetTextColor(forms::kBlack);
  }
}

void ShockTest::ShowRcvPulse() {
  MeasureRcvPulse();
  ShowControlMeters();
}

void ShockTest::CalcRcvPulse() {
  MeasureRcvPulse();
  // The tests compare with the meters as the last pulse left them.
  const std::optional<std::string> fault = PulseFaultOf(FaultInputsNow());
  // A pulse too strong or moving too far was still felt by the table, and belongs in the summary;
  // one that collapsed tells nothing of the table.
  if (run_.JudgingFull) RecordFullPulse(!fault || FaultGroupOf(*fault) != FaultGroup::kAccelLow);
  if (link_.SvcDisp) ShowServiceDiagnostics(fault);
  if (!fault && StoppedForLowLoopGain()) return;
  run_.PrevDmaxC = run_.DmaxC;
  ShowControlMeters();
  HandOver(fault);
}

void ShockTest::DemoRcvPulse() {
  run_.MisfireCnt = 0;
  // Sample 0 is the engine's own, as after a real capture.
  for (int32_t i = 1; i < program_.FrameLen; ++i) {
    const auto at = static_cast<size_t>(i);
    views_.RcvTS1[at] = views_.RcvTS2[at] = kDemoLoopGain * views_.OutTS[at];
  }
  // The demonstration engine makes the spectra as after a capture. Each is awaited: an answer
  // that came after the pulse was declared received would take the received state back.
  for (int32_t (*spectrum)() :
       {brantle::ComputeReceivedShockPulseSpectrum1, brantle::ComputeReceivedShockPulseSpectrum2}) {
    engine_.Ask(spectrum);
    AwaitEngine(kDemoSpectrumPatience);
  }
  if (!engine_.Gone()) link_.StatsView[brantle::EngAck] = brantle::AckDone;
}

}  // namespace quorvel
