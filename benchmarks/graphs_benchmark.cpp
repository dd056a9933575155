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

/// A level with the scatter of an average of `degrees_of_freedom` / 2 spectra.
Trace Spectrum(float level, float degrees_of_freedom) {
  std::mt19937 random;
  std::chi_squared_distribution<float> scatter(degrees_of_freedom);
  Trace spectrum{};
  for (int line = 1; line <= 1035; ++line) {
    spectrum[line] = level * scatter(random) / degrees_of_freedom;
  }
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

/// Traces of the profile's level times `share`. The cost of a trace grows with the height that it
/// travels, so with its scatter; it dives to the lower edge wherever a line falls below the plot.
void RedrawTwoTraces(benchmark::State& state, float share, float degrees_of_freedom) {
  forms::Application application("Benchmark");
  SetUpBigGraph();
  GphFrame();

  const Trace first = Spectrum(0.04f * share, degrees_of_freedom);
  const Trace second = Spectrum(0.01f * share, degrees_of_freedom);
  for (auto _ : state) {
    PlotDat1 = first;
    PlotDat2 = second;
    RanLogGph();
    forms::DoEvents();
  }
}
// A few averages, as at full test; single spectra far below the level, as the first of a pretest;
// and spectra below the plot, as in the noise test, which run along its lower edge.
BENCHMARK_CAPTURE(RedrawTwoTraces, averaged, 1.0f, 20.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RedrawTwoTraces, single_spectra, 0.05f, 2.0f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RedrawTwoTraces, below_the_plot, 1e-6f, 20.0f)->Unit(benchmark::kMillisecond);

// As when the lower limits arm: the frame, the references and the traces, with the repaint.
void RedrawWholeGraph(benchmark::State& state) {
  forms::Application application("Benchmark");
  SetUpBigGraph();
  const Trace first = Spectrum(0.04f, 20);
  const Trace second = Spectrum(0.01f, 20);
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
