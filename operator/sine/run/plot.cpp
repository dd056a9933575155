/*
 * Records the sweep into SinPlot and draws it piece by piece. The recorder holds the point being
 * measured, and drawn_to_ holds, for each graph, how far its traces have been drawn. PlotFrom
 * moves both together, so that no line is drawn across the gap after a jump.
 */
#include <algorithm>

#include "operator/sine/records/live_trace.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::InitPlotFreq() {
  SetPlotSpan(SinPlot, Profile().front().frequency, Profile().back().frequency);
  LayOutPlot(SinPlot, Profile().front().frequency);
  PlotFrom(0);
}

void SrunForm::ClearPlot() {
  ClearMeasurements(SinPlot);
  ForgetShownDataSet();
  WipeTraces();
}

void SrunForm::WipeTraces() {
  for (forms::Picture* pane : {&SrunBigGph, &SrunBotGph, &SrunTopGph}) pane->Clear();
}

void SrunForm::PlotTraces() {
  // Nothing is measured at rest, and the last values must not be smeared over the traces.
  if (!Running()) return PlotFromFrequency();

  ForgetShownDataSet();
  // When nothing was recorded there is nothing to extend, and drawn_to_ stays as it is.
  if (!recorder_.Record(SinPlot, Profile().front().frequency, sweep_, PresentPoint())) return;
  for (const Graph graph : graphs_->Shown()) {
    drawn_to_[graph] =
        ExtendTraces(*PaneOf(graph).picture, Program, graph, SinPlot, sweep_, drawn_to_[graph]);
  }
}

// Only the drawing marks move here. The recorder keeps its point, and the traces go on from there.
void SrunForm::TurnPlot() { drawn_to_.fill(recorder_.Point()); }

void SrunForm::RestartPlotAtEnd() {
  PlotStuff();
  HideDots();
}

void SrunForm::PlotFromFrequency() {
  PlotFrom(PlotPointOf(SinPlot, Profile().front().frequency, sweep_.Freq));
}

void SrunForm::PlotFrom(int point) {
  recorder_.JumpTo(point);
  drawn_to_.fill(point);
}

}  // namespace quorvel
