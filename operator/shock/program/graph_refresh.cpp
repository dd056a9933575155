// Redrawing the shock graph from the shared state, and the Data menu that picks its traces.

#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/graphs/run/trace_choice.h"
#include "operator/shock/analysis/meter_texts.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/results/shock_graphs.h"
#include "operator/shock/results/targets.h"

namespace quorvel {

void ShockTest::DataSrcChk() {
  GraphSettings& graph = GphTbl[GphNum];
  // A trace follows its own channel only: channel 2 on trace A, or 1 on B, stays.
  if (graph.trace1 == DataSrc::kChannel1 && ChanTbl[1].sensitivity < 0.1) {
    graph.trace1 = DataSrc::kNone;
  }
  if (graph.trace2 == DataSrc::kChannel2 && ChanTbl[2].sensitivity < 0.1) {
    graph.trace2 = DataSrc::kNone;
  }
}

void ShockTest::PlotShokGph() {
  DataSrcChk();
  const bool run_screen = ShokMode == ShockScreen::kRun;
  const Graph graph = GphNum;
  if (graph == kShockTimeGraph) {
    UseShockGraph(kShockTimeGraph);
    DrawTimeHistory();
    if (run_screen && !ShokCalRun) DrawReceivedTraces();
    return;
  }
  UseShockGraph(graph == kShockFourierGraph ? kShockFourierGraph : kShockResponseGraph);
  GphRedraw();
  // The program screen has nothing else to show.
  const bool reference = GphTbl[GphNum].show_reference || !run_screen;
  if (GphNum == kShockFourierGraph) {
    if (reference) {
      PlotTargetSpectrum(views_.TgtSp, program_.band.max_bin, ShokFrame15);
    }
    if (run_screen) DrawSpectra();
  } else {
    if (reference) PlotReferenceSRS(FrameOfReference(), ResponseOfProgram());
    if (run_screen) DrawResponseSpectra();
  }
}

void ShockTest::ShowPulseTraces() {
  switch (ShokDomain) {
    case ShockDomain::kTime: return DrawReceivedTraces();
    case ShockDomain::kFourier: return DrawSpectra();
    default: return DrawResponseSpectra();
  }
}

void ShockTest::DrawReceivedTraces() {
  UseShockGraph(kShockTimeGraph);
  const Target& made = reference_.made;
  quorvel::PlotChannelAccel({views_.RcvTS1, views_.RcvTS2}, views_.OutTS,
                            {.control = CtlChan,
                             .polarity_a = run_.PulsePol > 0,
                             .system_inverted = run_.VsysPol < 0,
                             .target_ratio = run_.TgtRatio,
                             .frame_length = program_.FrameLen,
                             .reference_length = made.indices.length,
                             .durations = made.segments.durations,
                             .received = run_.RcvOk,
                             .calibration_run = ShokCalRun,
                             .time_step = ShokTStep,
                             .peak1 = run_.Amax1,
                             .peak2 = run_.Amax2,
                             .control_peak = run_.AmaxC},
                            DrawingService());
}

void ShockTest::DrawSpectra() {
  quorvel::PlotSpectrum({views_.RcvSp1, views_.RcvSp2, views_.OutSp, views_.OutTS},
                        {.control = CtlChan,
                         .max_bin = program_.band.max_bin,
                         .long_frame = ShokFrame15,
                         .control_peak = run_.AmaxC,
                         .series_end = run_.TsEnd,
                         .duration = reference_.made.segments.durations.pulse});
}

void ShockTest::DrawResponseSpectra() {
  quorvel::PlotChannelSRS({views_.RcvTS1, views_.RcvTS2, FrameOfReference()}, ResponseOfProgram(),
                          DrawingService());
}

std::span<const float> ShockTest::FrameOfReference() const {
  return std::span<const float>(reference_.TgtTS).first(static_cast<size_t>(program_.FrameLen) + 1);
}

ResponseSetup ShockTest::ResponseOfProgram() const {
  return {.control = CtlChan,
          .pulse = Pulse,
          .durations = reference_.made.segments.durations,
          .domain = ShokDomain};
}

DrawingHooks ShockTest::DrawingService() {
  return {.service_unit = [this] { CardClock_Timer(); },
          .progress = [this](int value) { CalcBar.SetValue(value); }};
}

void ShockTest::RemeasurePulse() {
  run_.TsEnd = ShokFrame15 ? kLongFrameLen + 1 : kShortFrameLen;
  program_.FrameLen = FrameLen(ShokFrame15);
  CalcCtlBand();
  const MeasureSetup setup{.pulse = Pulse,
                           .durations = reference_.made.segments.durations,
                           .target_length = reference_.made.indices.length,
                           .channels = ChanTbl,
                           .control = CtlChan,
                           .alarms_on = PgmParm.alarms_on,
                           .alarm_offset = PgmTbl.alarm_offset,
                           .abort_offset = PgmTbl.abort_offset,
                           .system_inverted = run_.VsysPol < 0,
                           .mode = run_.mode,
                           .full_test_pulses = run_.FtPulses,
                           .calibration_run = ShokCalRun,
                           .target_ratio = run_.TgtRatio,
                           .alarm_active = {false, run_.Ch1AlmArmed, run_.Ch2AlmArmed}};
  // A channel that is off keeps what it read last.
  ReceivedPulse pulse{
      .channel1 = {.peak = run_.Amax1, .velocity = run_.Vmax1, .displacement = run_.Dmax1},
      .channel2 = {.peak = run_.Amax2, .velocity = run_.Vmax2, .displacement = run_.Dmax2}};
  MeasurePulse({views_.RcvTS1, views_.RcvTS2, FrameOfReference()}, setup, pulse);
  ShowReading(pulse, ShownControlPeak(pulse, setup));
}

void ShockTest::ShowReading(const ReceivedPulse& pulse, double shown_peak) {
  const auto take = [](const SignalReading& reading, float& peak, float& velocity,
                       float& displacement) {
    peak = static_cast<float>(reading.peak);
    velocity = static_cast<float>(reading.velocity);
    displacement = static_cast<float>(reading.displacement);
  };
  const Units units = Vsys.units;
  const auto show = [units](double a, double v, double d, forms::Label& acc, forms::Label& vel,
                            forms::Label& dis) {
    const MeterTexts texts = MeterTextsOf(a, v, d, units);
    acc.SetCaption(texts.acceleration);
    vel.SetCaption(texts.velocity);
    dis.SetCaption(texts.displacement);
  };
  if (ChanTbl[1].IsOn()) {
    take(pulse.channel1, run_.Amax1, run_.Vmax1, run_.Dmax1);
    show(run_.Amax1, run_.Vmax1, run_.Dmax1, DetCh1Acc, DetCh1Vel, DetCh1Dis);
  }
  if (ChanTbl[2].IsOn()) {
    take(pulse.channel2, run_.Amax2, run_.Vmax2, run_.Dmax2);
    show(run_.Amax2, run_.Vmax2, run_.Dmax2, DetCh2Acc, DetCh2Vel, DetCh2Dis);
  }
  take(pulse.control, run_.AmaxC, run_.VmaxC, run_.DmaxC);
  show(shown_peak, run_.VmaxC, run_.DmaxC, DetCntAcc, DetCntVel, DetCntDis);
  show(shown_peak, run_.VmaxC, run_.DmaxC, ShokAccelMeter, ShokVelMeter, ShokDispMeter);
}

// ---- The Data menu.

void ShockTest::ShokDispDataBut_Click() {
  std::vector<SourceItem> sources(std::begin(kSignalItems), std::end(kSignalItems));
  // The drive has no response spectrum: it can only be taken off that graph.
  for (SourceItem& item : sources) {
    if (item.source == DataSrc::kDrive) item.offered = GphNum != kShockResponseGraph;
  }
  DataSrcChk();
  ChooseSources(ShokDispDataBut, GphNum, sources, [this] {
    // A step waiting for the engine finishes before the graph is drawn anew.
    SettleEngine(std::chrono::seconds(4));
    RemeasurePulse();
    PlotShokGph();
  });
}

}  // namespace quorvel
