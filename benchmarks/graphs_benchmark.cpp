#include <benchmark/benchmark.h>

#include <random>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "platform/forms/forms.h"

namespace quorvel {
namespace {

class GraphForm : public forms::Form {
 public:
  GraphForm() : Form({"GraphForm", "Graph", 9360, 10695}) {
    Add({{Pane, "Pane", {0, 0, Width(), Height()}}});
    Pane.SetScale({0, 0, GphTbl[kRandomBigGraph].width, GphTbl[kRandomBigGraph].height});
  }

  forms::Picture Pane;
  GraphRegistration graph{kRandomBigGraph, {&Pane}};
};

/// A level with the scatter of a few averages.
Trace Spectrum(float level) {
  std::mt19937 random;
  std::chi_squared_distribution<float> scatter(20);
  Trace spectrum{};
  for (int line = 1; line <= 1035; ++line) spectrum[line] = level * scatter(random) / 20;
  return spectrum;
}

/// The big random run graph with a profile, its limits and two traces, ready to be drawn.
void SetUpBigGraph() {
  GphTbl[kRandomBigGraph] = {.x_from = 1,
                             .x_to = 2500,
                             .plotted_from = 0.1,
                             .plotted_to = 100,
                             .level_from = 0.001,
                             .trace1 = DataSrc::kChannel1,
                             .trace2 = DataSrc::kChannel2};
  SetUpGraphs(TestKind::kRandom);
  LineDf = 1.953f;
  BkptTbl = {
      {{15, 0, 0.0002f}, {20, 0, 0.01f}, {80, 3, 0.04f}, {350, 0, 0.04f}, {1500, -3, 0.007f}}};
  PgmTbl = {3, 6, true, true, true, true};
  ChanTbl[1] = {100, true, true};
  AlmOn = true;
  forms::Use<GraphForm>().Show();
  SelectGraph(kRandomBigGraph);
  SelectDataGraph(kRandomBigGraph);
}

void RedrawTwoTraces(benchmark::State& state) {
  forms::Application application("Benchmark");
  SetUpBigGraph();
  GphFrame();

  const Trace first = Spectrum(0.04f);
  const Trace second = Spectrum(0.01f);
  for (auto _ : state) {
    PlotDat1 = first;
    PlotDat2 = second;
    RanLogGph();
    forms::DoEvents();
  }
}
BENCHMARK(RedrawTwoTraces)->Unit(benchmark::kMillisecond);

// As when the lower limits arm: the frame, the references and the traces, with the repaint.
void RedrawWholeGraph(benchmark::State& state) {
  forms::Application application("Benchmark");
  SetUpBigGraph();
  const Trace first = Spectrum(0.04f);
  const Trace second = Spectrum(0.01f);
  for (auto _ : state) {
    PlotDat1 = first;
    PlotDat2 = second;
    GphRedraw();
    forms::DoEvents();
  }
}
BENCHMARK(RedrawWholeGraph)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
