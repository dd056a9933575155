#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "operator/common/run_state.h"
#include "operator/graphs/drawing.h"
#include "platform/forms/driver/driver.h"

namespace quorvel {

/// Keeps what is drawn on it. Its twips are plot units.
class Recorder : public forms::Canvas {
 public:
  explicit Recorder(forms::Twips dot) : Canvas(dot) {}

  template <class Kind>
  std::vector<Kind> All() const {
    std::vector<Kind> found;
    for (const forms::Mark& mark : marks_) {
      if (const Kind* one = std::get_if<Kind>(&mark)) found.push_back(*one);
    }
    return found;
  }

  std::vector<forms::LineMark> Lines(forms::Color color) const {
    std::vector<forms::LineMark> lines = All<forms::LineMark>();
    std::erase_if(lines, [&](const auto& line) { return line.pen.color != color; });
    return lines;
  }

  /// The pen of a line of that colour that passes through the point, within a unit.
  std::optional<forms::Pen> PenAt(forms::Color color, forms::Point at) const {
    for (const auto& [from, to, pen] : Lines(color)) {
      const double dx = to.x - from.x;
      const double dy = to.y - from.y;
      const double along = ((at.x - from.x) * dx + (at.y - from.y) * dy) / (dx * dx + dy * dy);
      const double share = std::clamp(along, 0.0, 1.0);
      if (std::hypot(from.x + share * dx - at.x, from.y + share * dy - at.y) < 1) return pen;
    }
    return std::nullopt;
  }

  std::vector<forms::Point> Circles(forms::Color color) const {
    std::vector<forms::Point> centres;
    for (const auto& [kind, corners, pen, fill] : All<forms::FigureMark>()) {
      if (kind != forms::FigureMark::Kind::kOval || pen.color != color) continue;
      centres.push_back({(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2});
    }
    return centres;
  }

  std::vector<std::string> Texts(forms::Color color = forms::kBlack) const {
    std::vector<std::string> texts;
    for (const forms::TextMark& text : All<forms::TextMark>()) {
      if (text.color == color) texts.push_back(text.text);
    }
    return texts;
  }

  void Erase() override { marks_.clear(); }

 protected:
  forms::Rect Surface() const override { return {0, 0, 10000, 10000}; }
  void Put(const forms::Mark& mark) override { marks_.push_back(mark); }

 private:
  std::vector<forms::Mark> marks_;
};

MATCHER_P(IsAt, place, "") { return std::hypot(arg.x - place.x, arg.y - place.y) < 1; }

/// Random and shock graphs span 10 to 2000 Hz and 0.0001 to 1; sine graphs 5 to 2000 Hz and 0.1 to
/// 100 g. Everything is shown, with channel 1 and channel 2 as the traces.
class GraphTest : public testing::Test {
 protected:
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
      SinPlot[index] = {10 * std::pow(100.0f, index / 1000.0f), 4, 12, 5, 20};
    }
    GphNum = DatGphNum = graph;
    GphPic = DatPic = &page;
    page.Erase();
  }

  static GraphSettings& Settings() { return GphTbl[GphNum]; }

  /// By decades, independently of the code that draws.
  static forms::Point At(double frequency, double level) {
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
