/*
 * Connects the run screen's graph buttons and draws its graphs. The layout buttons store a layout
 * in PgmParm, then lay the graphs out and redraw them; BuildTraces is handed over as a hook and
 * fills the two traces from the servo, the monitors and the reference. Between full draws,
 * DrawNextTraces takes the shown graphs in turn, and layout_draws_ tells it when a full draw has
 * made its turn needless.
 */
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/run/trace_choice.h"
#include "operator/random/records/traces.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

constexpr SourceItem kTransferFunctions[] = {
    {DataSrc::kCh2OverCh1, "Data21", "Ch2/Ch1 &TF"},
    {DataSrc::kCh1OverCh2, "Data12", "Ch1/Ch2 T&F"},
};

// The cursor's read-outs, in plot coordinates.
constexpr forms::Rect kLevelBox{450, 256, 1245, 215};
// The two frequency boxes differ in their top alone, as the big graph's scale is 8588 units high
// and a half graph's 4300: they start 713 and 720 units above the bottom.
constexpr forms::Rect kBigFrequencyBox{6923, 7875, 745, 215};
constexpr forms::Rect kHalfFrequencyBox{6923, 3580, 745, 215};

}  // namespace

void RrunForm::ConnectGraphs() {
  graphs_.emplace(
      *this, RunGraphsDesign{
                 .big = {kRandomBigGraph, RrunBigGph, "CrossBg", kLevelBox, kBigFrequencyBox},
                 .upper = {kRandomUpperGraph, RrunTopGph, "CrossUpr", kLevelBox, kHalfFrequencyBox},
                 .lower = {kRandomLowerGraph, RrunBotGph, "CrossLwr", kLevelBox, kHalfFrequencyBox},
                 .zoom_button = RrunZoomBut,
                 .unit = " g2/Hz",
                 .hooks = {.build_traces = [this] { BuildTraces(); }}});
  graphs_->OnClick = [](Graph graph) {
    if (graph == kRandomBigGraph) CloseGraphPanel();
  };

  RrunBDispBut.OnClick = [this] { ChangeLayout(GraphLayout::kSingle); };
  RrunDDispBut.OnClick = [this] { ChangeLayout(GraphLayout::kDual); };

  RrunDDispTDta.OnClick = [this] { ChooseData(RrunDDispTDta, kRandomUpperGraph); };
  // Looks the last shown graph up at the click, not while connecting, because the layout can
  // change in between.
  RrunDDispBData.OnClick = [this] { ChooseData(RrunDDispBData, graphs_->Shown().back()); };

  RrunDDispTGph.OnMouseDown = RrunDDispBGph.OnMouseDown = GraphButton_MouseDown;
  RrunDDispTGph.OnClick = [this] { GraphButton_Click(*this, kRandomUpperGraph); };
  RrunDDispBGph.OnClick = [this] { GraphButton_Click(*this, graphs_->Shown().back()); };
}

void RrunForm::ChangeLayout(GraphLayout layout) {
  PgmParm.graph_layout = layout;
  ShowGraphs();
}

void RrunForm::ShowGraphs() {
  log_view_.Refresh();
  graphs_->LayOut({RrunBDispBut, RrunDDispBut, RrunDDispTGph, RrunDDispTDta, RrunDDispBGph});
  PlotStuff();
}

void RrunForm::PlotStuff() {
  ++layout_draws_;
  graphs_->Redraw();
}

void RrunForm::DrawNextTraces(size_t layout_draws) {
  const std::vector<Graph> shown = graphs_->Shown();
  // The turn runs on from call to call, also when the draw below is skipped: with two graphs
  // shown, turns 0, 1 and 2 give the first, the second and the first again. At least one graph
  // must be shown, or the remainder has no divisor.
  const Graph graph = shown[trace_turn_++ % shown.size()];
  // The tick in which the lower limits arm has drawn every graph with its traces already.
  if (layout_draws_ != layout_draws) return;
  SelectDataGraph(graph);
  RanLogGph();
  // Puts the data selection back on GphNum once the graph whose turn it was is drawn.
  SelectDataGraph(GphNum);
}

void RrunForm::BuildTraces() {
  const TraceSources run{.control = servo_.CtlPsd,
                         .channel1 = monitors_.ch1.Psd,
                         .channel2 = monitors_.ch2.Psd,
                         .drive = {MultTbl.begin(), MultTbl.end()},
                         .reference = RefSpec,
                         .control_level = servo_.CtlGrms,
                         .drive_rms = servo_.OutRms,
                         .spacing = LineDf,
                         .first_break_point = RefFLo,
                         .resolution = PgmParm.resolution,
                         .phase = RanPhase};
  // The trace choices come from the entry of DatGphNum, so that index must already stand on the
  // graph being drawn.
  BuildTrace(PlotDat1, GphTbl[DatGphNum].trace1, TraceNumber::kFirst, run);
  BuildTrace(PlotDat2, GphTbl[DatGphNum].trace2, TraceNumber::kSecond, run);
}

void RrunForm::ChooseData(const forms::Button& button, Graph graph) {
  // Redraws the one graph whose choice changed, past PlotStuff, so layout_draws_ stays as it is.
  ChooseTraces(button, graph, kTransferFunctions, [this, graph] { graphs_->Redraw(graph); });
}

void RrunForm::CloseGraphDialogs() {
  CloseGraphPanel();
  HideAverageDialog();
  CalPanel.Cancel();
}

}  // namespace quorvel
