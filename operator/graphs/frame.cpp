/*
 * Draws what stands behind the traces of a graph: outline, titles, legend, scale labels and grid,
 * between BeginBackdrop and EndBackdrop. GphFrame takes the logarithmic scale first; without a
 * usable one the titles and headings are still written, but scale labels and grid are left out.
 * Their positions come from the lists in Axes, cut to the graph's range by Ticks. The level lists
 * hold plotted values, which TrueLevel turns into true levels before they are placed or written.
 */
#include <algorithm>
#include <cmath>

#include "operator/graphs/drawing.h"
#include "operator/graphs/frame_texts.h"
#include "operator/graphs/overlay.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using forms::Canvas;
using forms::LineStyle;

constexpr double kOutlineGap = 20;
constexpr int kOutlineWidth = 8;

/// The dual sine graphs are too low on paper for the usual labels.
constexpr double kSmallLabelSize = 7;
// In plot units: a label of four characters starts 4 * 45 = 180 to the left of its line, which
// centres it.
constexpr double kHalfDigitWidth = 45;
constexpr double kHalfLabelHeight = 75;
constexpr double kLeftLabels = 50;
constexpr double kRightLabelsInset = 400;

double LabelSize() {
  const bool low = GphNum == kSineUpperGraph || GphNum == kSineLowerGraph;
  return PrtFlag && low ? kSmallLabelSize : kLabelSize;
}

// Plotted and true levels differ by a constant factor. With `plotted_from` 0.1 and `level_from`
// 0.001, a plotted 2 is a true 0.02.
double TrueLevel(const GraphSettings& graph, double plotted) {
  return plotted * graph.level_from / graph.plotted_from;
}

/// Takes up the pen for one family of grid lines, and tells how their axis ends.
AxisEnd UseGridPen(Canvas& canvas, LineStyle style, int width_on_paper) {
  canvas.SetDrawStyle(style);
  canvas.SetDrawWidth(PrtFlag ? width_on_paper : 1);
  return style == LineStyle::kDotted ? AxisEnd::kIncluded : AxisEnd::kExcluded;
}

void DrawGrid(Canvas& canvas, const GraphSettings& graph, const LogScale& scale) {
  const auto verticals = [&](std::span<const double> list, AxisEnd end) {
    for (const double frequency : Ticks(list, graph.x_from, graph.x_to, end)) {
      const double x = scale.X(frequency);
      canvas.DrawLine({x, 0}, {x, graph.height}, kGridColor);
    }
  };
  const auto horizontals = [&](std::span<const double> list, AxisEnd end) {
    for (const double plotted : Ticks(list, graph.plotted_from, graph.plotted_to, end)) {
      const double y = scale.Y(TrueLevel(graph, plotted));
      canvas.DrawLine({0, y}, {graph.width, y}, kGridColor);
    }
  };
  // The pen is set while the argument is worked out, before the lines are drawn. A dotted family
  // comes last and leaves the pen dotted.
  verticals(FrqGrid, UseGridPen(canvas, LineStyle::kSolid, 8));
  verticals(FrqGrid2, UseGridPen(canvas, LineStyle::kDotted, 4));
  horizontals(GphGridVals, UseGridPen(canvas, LineStyle::kSolid, 6));
  horizontals(GphDotVals, UseGridPen(canvas, LineStyle::kDotted, 3));
}

/// The powers of ten first: where labels crowd, those are the ones to keep.
std::vector<double> Labels(std::span<const double> list, double from, double to) {
  const std::span<const double> ticks = Ticks(list, from, to, AxisEnd::kExcluded);
  std::vector<double> labels(ticks.begin(), ticks.end());
  // The logarithm of a power of ten is a whole number, within rounding: 1000 gives the remainder
  // 0, 200 about 0.3. Both groups stay ascending.
  std::ranges::stable_partition(
      labels, [](double value) { return std::abs(std::remainder(std::log10(value), 1)) < 1e-9; });
  return labels;
}

std::string LevelText(double level, std::string_view pattern = "#0.######") {
  std::string label = text::Format(level, pattern);
  // A pattern with optional decimals can leave a bare point after a whole number.
  if (label.ends_with('.')) label.pop_back();
  return label;
}

void WriteFrequencyLabels(Lettering& lettering, const GraphSettings& graph, const LogScale& scale) {
  const double rise = FrequencyLabelsRise(lettering);
  for (const double frequency : Labels(FrqLblVals, graph.x_from, graph.x_to)) {
    const double x = scale.X(frequency) - kHalfDigitWidth * text::Plain(frequency).size();
    lettering.WriteIfClear({x, graph.height - rise}, {{text::Str(frequency)}});
  }
}

void WriteLevelLabels(Lettering& lettering, const GraphSettings& graph, const LogScale& scale) {
  for (const double plotted : Labels(GphLblVals, graph.plotted_from, graph.plotted_to)) {
    const double level = TrueLevel(graph, plotted);
    const double y = scale.Y(level) - kHalfLabelHeight;
    // Level and force form one line of text, so they are placed together.
    TextLine label{{LevelText(level)}};
    if (HasForceScale()) {
      label.insert(label.end(), {{" / "}, {LevelText(SinForceScale() * level), kForceColor}});
    }
    lettering.WriteIfClear({kLeftLabels, y}, label);
    // A left label of 50 stands beside a 5 on the right, at the same height.
    if (HasRightScale()) {
      lettering.WriteIfClear({graph.width - kRightLabelsInset, y},
                             {{LevelText(level / 10, "##.######")}});
    }
  }
}

}  // namespace

void GphFrame() {
  if (GphNum == kShockTimeGraph) {
    // The time history is drawn by its own screen; while that is not loaded, nothing happens.
    if (const auto& draw = PaneOf(GphNum).ShokTsGph) draw();
    return;
  }
  const std::optional<LogScale> scale = UseScale(GphNum);
  if (!GphPic) return;
  Canvas& canvas = *GphPic;
  const GraphSettings& graph = GphTbl[GphNum];

  // Until the axes or the texts change, a picture shows the frame that it drew last time.
  canvas.BeginBackdrop();
  canvas.SetDrawStyle(LineStyle::kSolid);
  canvas.SetFillColor(forms::kTransparent);
  if (PrtFlag) {
    canvas.SetDrawWidth(kOutlineWidth);
    // On paper the box stands 20 units outside the plot, apart from grid lines near its border.
    canvas.DrawBox({-kOutlineGap, -kOutlineGap},
                   {graph.width + kOutlineGap, graph.height + kOutlineGap}, forms::kBlack);
  }

  // The texts come first: what is drawn after them, the grid too, leaves them blank. Each text
  // gives way to those before it.
  canvas.SetLabelling(true);
  Lettering lettering(canvas, graph.width);
  canvas.SetTextFont({"Arial", LabelSize()});
  WriteAxisTitles(lettering);
  canvas.SetTextSize(kHeadingSize);
  WriteHeadings(lettering);
  canvas.SetTextSize(LabelSize());
  if (scale) {
    WriteFrequencyLabels(lettering, graph, *scale);
    WriteLevelLabels(lettering, graph, *scale);
  }
  canvas.SetLabelling(false);

  if (scale) DrawGrid(canvas, graph, *scale);
  canvas.EndBackdrop();
}

}  // namespace quorvel
