#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "operator/common/test_state.h"
#include "operator/graphs/contract.h"
#include "operator/shock/results/shock_graphs.h"
#include "platform/forms/driver/driver.h"
#include "tests/operator/graphs/recorder.h"

namespace quorvel {

/// A 30 g, 11 ms half sine with its best-response pre- and post-pulses on the short frame, in
/// polarity A unless a test turns it. The
/// time history shows 50 ms around the main pulse in ten divisions of 5 ms, with one more before
/// them, and -40 to 60 g; the spectra 10 to 10000 Hz and 0.01 to 100 g. Channel 1 is trace A and
/// channel 2 trace B.
class ShockGraphTest : public testing::Test {
 protected:
  ShockGraphTest() { Enter(); }
  ~ShockGraphTest() override { GphPic = DatPic = nullptr; }

  void Enter(ShockPulse pulse = {PulseShape::kHalfSine, 30, 11}) {
    Program = {};
    SetUpGraphs(TestKind::kShock);
    GphTbl[kShockTimeGraph] = {
        0,    50,  -40, 60, 0, true, true, false, false, DataSrc::kChannel1, DataSrc::kChannel2,
        5800, 8000};
    for (const Graph graph : {kShockFourierGraph, kShockResponseGraph}) {
      GphTbl[graph] = {10,
                       10000,
                       0.1,
                       1000,
                       0.01,
                       true,
                       false,
                       false,
                       false,
                       DataSrc::kChannel1,
                       DataSrc::kChannel2,
                       5800,
                       8000};
    }
    divisions = {5, false, 10, false};
    PgmTbl = {10, 20, true, true, true, true};
    PgmParm.alarms_on = true;
    ShokMode = ShockScreen::kRun;
    DemoMode = PrtFlag = GphClip = false;
    Pulse = pulse;
    Pulse.polarity_a = true;
    Synthesize();
    GphPic = DatPic = &page;
    page.Erase();
  }

  void Synthesize() {
    target.assign(FrameLen(Pulse.long_frame) + 1, 0);
    const std::optional<Target> made = SynthesizeTarget(Pulse, target);
    ASSERT_TRUE(made);
    reference = {target, made->indices.length, made->segments.amplitudes, made->segments.durations};
    GraphSettings& time = GphTbl[kShockTimeGraph];
    time.x_from = 5 * std::floor(reference.durations.pre_pulse / 5 - 2);
    time.x_to = time.x_from + 50;
  }

  /// The levels at the top and the bottom of the time history. The graph keeps the range of the
  /// pulse as the program asks for it, and shows a pulse of polarity B upside down, as the table
  /// is to feel it: then its range is turned round.
  std::pair<double, double> ShownLevels() const {
    const GraphSettings& graph = GphTbl[kShockTimeGraph];
    if (Pulse.polarity_a) return {graph.plotted_to, graph.plotted_from};
    return {-graph.plotted_from, -graph.plotted_to};
  }

  /// On the time history, independently of the code that draws: x0 is one division before 0.
  forms::Point TimeAt(double ms, double g) const {
    const GraphSettings& graph = GphTbl[kShockTimeGraph];
    const double left = graph.x_from - divisions.time_step;
    const auto [top, bottom] = ShownLevels();
    return {8000 * (ms - left) / (graph.x_to - left), 5800 * (top - g) / (top - bottom)};
  }

  bool Passes(forms::Color color, forms::Point at) const {
    return page.PenAt(color, at).has_value();
  }

  /// The level at which a line of that colour crosses `x`, on the time history in g.
  std::optional<double> TimeLevelAt(forms::Color color, double x) const {
    const auto [top, bottom] = ShownLevels();
    for (const auto& [from, to, pen] : page.Lines(color)) {
      if (from.x > x || to.x <= x) continue;
      const double y = from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
      return top - y / 5800 * (top - bottom);
    }
    return std::nullopt;
  }

  /// The same on a logarithmic graph, at a frequency.
  std::optional<double> LogLevelAt(Graph graph, forms::Color color, double frequency) const {
    const GraphSettings& settings = GphTbl[graph];
    const double x =
        8000 * std::log(frequency / settings.x_from) / std::log(settings.x_to / settings.x_from);
    for (const auto& [from, to, pen] : page.Lines(color)) {
      if (from.x > x || to.x <= x) continue;
      const double y = from.y + (to.y - from.y) * (x - from.x) / (to.x - from.x);
      return settings.level_from *
             std::pow(settings.plotted_to / settings.plotted_from, (5800 - y) / 5800);
    }
    return std::nullopt;
  }

  /// Counts that a channel reads for `g` at the nominal scale, polarity A.
  static float Counts(double g) { return static_cast<float>(-g / 0.00386); }

  forms::Driver driver;
  Recorder page{forms::kTwipsPerPixel};
  std::vector<float> target;
  DrawnReference reference;
  TimeDivisions divisions;
};

}  // namespace quorvel
