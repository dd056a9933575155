// Redrawing the shock graph from the shared state, and the Data menu that picks its traces.

#include <array>
#include <optional>

#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/time_history.h"
#include "operator/graphs/run/trace_choice.h"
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
  const MeasureSetup setup = MeasureSetupNow();
  quorvel::PlotChannelAccel({views_.RcvTS1, views_.RcvTS2}, views_.OutTS,
                            {.control = CtlChan,
                             .polarity_a = run_.PulsePol > 0,
                             .negative_shaker_sign = run_.VsysPol < 0,
                             .target_ratio = run_.TgtRatio,
                             .frame_length = program_.FrameLen,
                             .reference_length = made.indices.length,
                             .durations = made.segments.durations,
                             .received = run_.RcvOk,
                             .calibration_run = ShokCalRun,
                             .time_step = ShokTStep,
                             // As the meters show them.
                             .peak1 = FeltPeak(run_.Measured.channel1, setup.pulse),
                             .peak2 = FeltPeak(run_.Measured.channel2, setup.pulse),
                             .control_peak = FeltControlPeak(run_.Measured, setup)},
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
  return {.service_unit = [this] { ServiceUnit(); },
          .progress = [this](int value) { CalcBar.SetValue(value); }};
}

// ---- The Data menu.

namespace {

/// Beside the button, as the domain's menu stands beside its own.
constexpr forms::Point kDataMenuAt{328 * forms::kTwipsPerPixel, 400 * forms::kTwipsPerPixel};
constexpr int kMostDataPicks = 4;

bool Shows(const GraphSettings& graph, DataSrc source) {
  return graph.trace1 == source || graph.trace2 == source;
}

/// A channel that is off is neither offered nor marked, even where a trace still shows it.
bool ChannelOff(DataSrc source) {
  return (source == DataSrc::kChannel1 && !ChanTbl[1].IsOn()) ||
         (source == DataSrc::kChannel2 && !ChanTbl[2].IsOn());
}

/// What is shown can be taken off, and anything can be added while trace B is free. The drive has
/// no response spectrum, so that graph never offers it.
bool Offered(DataSrc source, const GraphSettings& graph, Graph shown) {
  if (ChannelOff(source)) return false;
  if (source == DataSrc::kDrive && shown == kShockResponseGraph) return false;
  return Shows(graph, source) || graph.trace2 == DataSrc::kNone;
}

}  // namespace

void ShockTest::ShokDispDataBut_Click() {
  const Graph shown = GphNum;
  GraphSettings& graph = GphTbl[shown];
  DataSrcChk();
  for (int pick = 0; pick < kMostDataPicks; ++pick) {
    // An older program may leave a trace unset: it is free.
    for (DataSrc* trace : {&graph.trace1, &graph.trace2}) {
      if (*trace == DataSrc::kUnset) *trace = DataSrc::kNone;
    }
    std::optional<DataSrc> chosen;
    std::array<forms::MenuItem, std::size(kSignalItems)> items;
    forms::MenuItem ok;
    forms::PopupMenu menu;
    for (size_t row = 0; row < items.size(); ++row) {
      const DataSrc source = kSignalItems[row].source;
      items[row] = {.enabled = Offered(source, graph, shown),
                    .checked = Shows(graph, source) && !ChannelOff(source),
                    .OnClick = [&chosen, source] { chosen = source; }};
      menu.Add({{&items[row], kSignalItems[row].name, kSignalItems[row].caption}});
    }
    menu.Add({{&ok, "DataOK", "-- &OK --"}});
    menu.Show(*this, kDataMenuAt);
    // However the menu closed, the engine is kept alive and a step waiting for it finishes before
    // the graph is drawn anew.
    SettleEngine(std::chrono::seconds(4));
    if (!chosen) return;
    Toggle(*chosen, graph);
    ShowRcvPulse();
    PlotShokGph();
  }
}

}  // namespace quorvel
