/*
 * A fixture for drawing graphs from the program's global tables onto a recording page. A test
 * calls Enter before anything else, since that resets the tables and run flags, selects the graph
 * and points the drawing at the page. It then draws and uses At and Passes to look for lines at
 * given values. Both read the current settings, so they follow a change of graph or zoom.
 */
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "platform/forms/driver/driver.h"
#include "tests/operator/graphs/recorder.h"

namespace quorvel {

// Distance in plot units, so rounding to a neighbouring unit on both axes at once may already
// fail.
MATCHER_P(IsAt, place, "") { return std::hypot(arg.x - place.x, arg.y - place.y) < 1; }

/// Random and shock graphs span 10 to 2000 Hz and 0.0001 to 1; sine graphs 5 to 2000 Hz and 0.1 to
/// 100 g. Everything is shown, with channel 1 and channel 2 as the traces.
class GraphTest : public testing::Test {
 protected:
  // The page goes with the fixture while these globals live on, so they must not keep pointing at
  // it.
  ~GraphTest() override { GphPic = DatPic = nullptr; }

  /// Enters the graph's kind of test afresh, and draws on `page`.
  void Enter(Graph graph) {
    const bool sine = KindOf(graph) == TestKind::kSine;
    Program = {};
    GphTbl.fill({sine ? 5.0 : 10.0, 2000, 0.1, sine ? 100.0 : 1000.0, sine ? 0.1 : 0.0001, true,
                 true, true, true, DataSrc::kChannel1, DataSrc::kChannel2});
    SetUpGraphs(KindOf(graph));
    if (sine) {
      BkptTbl = {{{10, 0, 1}, {50, 0, 10}, {1000, 0, 10}}};
      SinBkptLast = 2;
    } else {
      BkptTbl = {
          {{15, 0, 0.0002f}, {20, 0, 0.01f}, {80, 3, 0.04f}, {350, 0, 0.04f}, {1500, -3, 0.007f}}};
      PgmTbl = {3, 6, true, true, true, true};
      ChanTbl[1] = {100, true, true};
    }
    SinBkptSel = kNoBreakPointSelected;
    AlmOn = true;
    Ch1LoArm = Ch2LoArm = RanForceOver = DemoMode = PrtFlag = GphClip = false;
    CrossOn = CrossBox = {};
    RanPhase = RandomPhase::kStopped;
    ScrnRunState = RunState::kIdle;
    ShokMode = ShockScreen::kRun;
    ShokDomain =
        graph == kShockFourierGraph ? ShockDomain::kFourier : ShockDomain::kTwelfthOctaveQ10;
    DmdGrmsTxt = "6.06";
    DatSetDate.clear();
    LineDf = 2;
    PlotDat1.fill(0.01f);
    PlotDat2.fill(0.1f);
    for (size_t index = 0; index < SinPlot.size(); ++index) {
      // A thousand steps cover two decades evenly on a logarithmic axis: index 0 is 10 Hz, 500 is
      // 100 Hz and 1000 is 1000 Hz.
      SinPlot[index] = {10 * std::pow(100.0f, index / 1000.0f), 4, 12, 5, 20};
    }
    GphNum = DatGphNum = graph;
    GphPic = DatPic = &page;
    page.Erase();
  }

  static GraphSettings& Settings() { return GphTbl[GphNum]; }

  /// By decades, independently of the code that draws.
  static forms::Point At(double frequency, double level) {
    // The height of the axis comes from the plotted ends and its foot from level_from. On a random
    // graph .01 lies two decades above .0001 on an axis of four, so halfway up. Vertical units
    // count downward, hence 1 - up.
    const GraphSettings& graph = Settings();
    const double across =
        std::log10(frequency / graph.x_from) / std::log10(graph.x_to / graph.x_from);
    const double up =
        std::log10(level / graph.level_from) / std::log10(graph.plotted_to / graph.plotted_from);
    return {across * graph.width, (1 - up) * graph.height};
  }

  bool Passes(forms::Color color, double frequency, double level) const {
    return page.PenAt(color, At(frequency, level)).has_value();
  }

  forms::Driver driver;
  Recorder page{forms::kTwipsPerPixel};
};

}  // namespace quorvel
