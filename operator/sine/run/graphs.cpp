/*
 * Creates the run's three graphs, connects the buttons beside them and redraws them. graphs_ is
 * filled first, since the handlers and ConnectFrequencyDrag work through it. A redraw comes back
 * through the draw_traces hook to RedrawTraces, which lowers to the drawing pace for its work and
 * then returns to the run's. Setting up a graph can halt a sweep, which SwpHeldGph remembers until
 * ReturnFromDialog starts it again.
 */
#include <utility>

#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/graphs/run/trace_choice.h"
#include "operator/sine/run/comp_table.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

// The cursor's read-outs, in plot coordinates.
constexpr forms::Rect kLevelBox{450, 256, 845, 215};
// Both frequency boxes end 255 units above the bottom of their graph: 6775 + 215 = 6990 of 7245,
// and 3170 + 215 = 3385 of 3640.
constexpr forms::Rect kBigFrequencyBox{6623, 6775, 745, 215};
constexpr forms::Rect kHalfFrequencyBox{6623, 3170, 745, 215};

}  // namespace

void SrunForm::ConnectGraphs() {
  graphs_.emplace(
      *this, RunGraphsDesign{
                 .big = {kSineBigGraph, SrunBigGph, "CrossBg", kLevelBox, kBigFrequencyBox},
                 .upper = {kSineUpperGraph, SrunTopGph, "CrossUpr", kLevelBox, kHalfFrequencyBox},
                 .lower = {kSineLowerGraph, SrunBotGph, "CrossLwr", kLevelBox, kHalfFrequencyBox},
                 .zoom_button = SrunZoomBut,
                 .unit = " g-pk",
                 .hooks = {.draw_traces = [this] { RedrawTraces(); },
                           .ShowFreq = [this] { ShowFreq(); },
                           .resume_run_pace = [this] { SetPace(SinRunPace); }}});
  graphs_->OnClick = [](Graph graph) {
    if (graph == kSineBigGraph) CloseGraphPanel();
  };
  ConnectFrequencyDrag();

  SrunBDispBut.OnClick = [this] { ChangeLayout(GraphLayout::kSingle); };
  SrunDDispBut.OnClick = [this] { ChangeLayout(GraphLayout::kDual); };
  ClearDataButton.OnClick = [this] { ClearPlot(); };

  SrunDDispTDta.OnClick = [this] { ChooseData(SrunDDispTDta, kSineUpperGraph); };
  // The last graph shown is looked up at each click, so this button serves either layout.
  SrunDDispBData.OnClick = [this] { ChooseData(SrunDDispBData, graphs_->Shown().back()); };

  SrunDDispTGph.OnMouseDown = SrunDDispBGph.OnMouseDown = GraphButton_MouseDown;
  SrunDDispTGph.OnClick = [this] { SetUpGraph(kSineUpperGraph); };
  SrunDDispBGph.OnClick = [this] { SetUpGraph(graphs_->Shown().back()); };
}

void SrunForm::ChangeLayout(GraphLayout layout) {
  PgmParm.graph_layout = layout;
  ShowGraphs();
}

void SrunForm::ShowGraphs() {
  log_view_.Refresh();
  graphs_->LayOut({SrunBDispBut, SrunDDispBut, SrunDDispTGph, SrunDDispTDta, SrunDDispBGph});
  PlotStuff();
}

void SrunForm::PlotStuff() {
  // During a run the graphs are only redrawn; plotting afresh from the frequency is kept for when
  // no test runs.
  if (!Running()) PlotFromFrequency();
  graphs_->Redraw();
}

void SrunForm::RedrawTraces() {
  SetPace(SinDrawPace);
  SelectDataGraph(GphNum);
  SinLogGph();
  SetPace(SinRunPace);
  // The letters have their places on the axes too, and at rest no tick moves them.
  if (Idle() && !PrtFlag && sweep_.Freq > 0) ShowData();
}

void SrunForm::ChooseData(const forms::Button& button, Graph graph) {
  const SourceItem transfer_functions[] = {
      {DataSrc::kCh2OverCh1, "Data21", "Ch2/Ch1 &TF", !Stepped()},
      {DataSrc::kCh1OverDrive, "Data1D", "Ch1/Drive T&F", !Stepped()},
  };
  ChooseTraces(button, graph, transfer_functions, [this, graph] { graphs_->Redraw(graph); });
}

void SrunForm::SetUpGraph(Graph graph) {
  // Only a sweep that is moving is held, so one at rest is not started on the way back.
  if (sweep_.Sweeping && !GphMnuOpen) {
    SwpHeldGph = true;
    FrqAutoBut_Click();
  }
  GraphButton_Click(*this, graph);
}

void SrunForm::ReturnFromDialog() {
  KeepCompTableInSight();
  PlotStuff();
  // The exchange comes first, so the flag is cleared even when the test has ended meanwhile, and a
  // later return cannot start a sweep from a stale flag.
  if (!std::exchange(SwpHeldGph, false) || !Running()) return;
  FrqArrow_Click(SweepDirection(), ArrowFace::kMove);
}

void SrunForm::CloseGraphDialogs() {
  CloseGraphPanel();
  CloseCompTable();
  CalPanel.Cancel();
}

}  // namespace quorvel
