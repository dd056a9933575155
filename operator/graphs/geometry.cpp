/*
 * Converts between plot positions and frequencies or levels on logarithmic axes, cuts trace
 * segments to the plot, and works out the ranges of a zoom. ScaleOf turns a graph's settings into
 * a LogScale, or into nothing if they allow none. Levels have two forms, true and plotted, and
 * SetLevelRange sets both together so that they keep one ratio. Plot y grows downwards, so the
 * lowest level lies at the plot's height.
 */
#include "operator/graphs/geometry.h"

#include <algorithm>
#include <cmath>

#include "operator/common/sine_motion.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

using forms::Point;

constexpr double kTenthsPerInch = 10;
// 1 in/s is 0.0254 m/s; ten times that fits the left scale, as the right one shows a tenth.
constexpr double kMetricVelocity = 0.254;
constexpr double kMetricDisplacement = 2.54;

constexpr double kLeftEdge = 1;

bool IsPositive(double value) { return value > 0 && std::isfinite(value); }

/// The 1, 2 or 5 that a level of that series begins with, as 0.1, 0.2 or 0.5.
double InFirstDecade(double level) {
  const double logarithm = std::log10(level);
  const double mantissa = logarithm - std::floor(logarithm);
  // The upper test catches a power of ten whose logarithm fell just short of a whole number. 0.02
  // has the logarithm -1.7 and so the mantissa 0.3, which gives 0.2.
  if (mantissa < 0.2 || mantissa > 0.9) return 0.1;
  return mantissa < 0.5 ? 0.2 : 0.5;
}

/// A zoom starts this many labels below the first one above the point, and spans a decade of them.
constexpr size_t kLabelsBelow = 2;
constexpr size_t kLabelsPerDecade = 3;

/// The label that a zoom around `value` starts at.
std::optional<size_t> FirstZoomLabel(std::span<const double> labels, double value) {
  const size_t above = std::ranges::upper_bound(labels, value) - labels.begin();
  if (above == labels.size()) return std::nullopt;
  // The maximum is taken before subtracting, as an unsigned index below 2 would wrap round. With
  // labels 1, 2, 5, 10, 20 and a value of 7, the index above is 3 and the zoom starts at 2.
  return std::max(above, kLabelsBelow) - kLabelsBelow;
}

void ZoomFrequency(GraphSettings& graph, double frequency, std::span<const double> labels) {
  const std::optional<size_t> first = FirstZoomLabel(labels, frequency);
  if (!first) return;
  const size_t last = *first + kLabelsPerDecade;
  graph.x_from = labels[*first];
  // A single label is not left over at the top.
  graph.x_to = last + 2 < labels.size() ? labels[last] : labels.back();
}

void ZoomLevel(GraphSettings& graph, double level, std::vector<double> labels, double divisor) {
  if (labels.size() <= kLabelsPerDecade) return;
  for (double& label : labels) label /= divisor;
  // Leaving out the top label keeps the index three further on inside the list.
  const std::optional<size_t> first =
      FirstZoomLabel(std::span(labels).first(labels.size() - 1), level);
  if (!first) return;
  SetLevelRange(graph, labels[*first], labels[*first + kLabelsPerDecade]);
}

}  // namespace

double LogScale::X(double frequency) const {
  return (std::log(frequency) - std::log(frequency_from)) * x_scale;
}

double LogScale::Y(double true_level) const {
  return height - (std::log(true_level) - std::log(level_from)) * y_scale;
}

double LogScale::Frequency(double x) const { return frequency_from * std::exp(x / x_scale); }

double LogScale::Level(double y) const { return level_from * std::exp((height - y) / y_scale); }

std::optional<LogScale> ScaleOf(const GraphSettings& graph) {
  const LogScale scale{graph.width / (std::log(graph.x_to) - std::log(graph.x_from)),
                       graph.height / (std::log(graph.plotted_to) - std::log(graph.plotted_from)),
                       graph.x_from, graph.level_from, graph.height};
  // An empty range makes a scale infinite, a reversed one negative, and the logarithm of a
  // negative bound is NaN; each fails the test.
  const auto needed = {graph.width, graph.height, graph.level_from, scale.x_scale, scale.y_scale};
  if (!std::ranges::all_of(needed, IsPositive)) return std::nullopt;
  return scale;
}

void SetLevelRange(GraphSettings& graph, double lower, double upper) {
  graph.level_from = lower;
  // A range of 0.02 to 0.2 is plotted as 0.2 to 2, with the same ratio between its ends.
  graph.plotted_from = InFirstDecade(lower);
  // The quotient's last digit would put the end a hair above a label, which then shows half cut
  // off.
  graph.plotted_to = graph.plotted_from * text::ToSingle(upper / lower);
}

double PlottedVelocity(double acceleration, double frequency, Units units) {
  return SineVelocity(acceleration, frequency) * (units == Units::kMetric ? kMetricVelocity : 1);
}

double PlottedDisplacement(double acceleration, double frequency, Units units) {
  return kTenthsPerInch * SineDisplacement(acceleration, frequency) *
         (units == Units::kMetric ? kMetricDisplacement : 1);
}

Corners ClipSegment(Point from, Point to, const LineWindow& window) {
  if (from == to || !std::isfinite(to.x - from.x) || !std::isfinite(to.y - from.y)) return {};
  if (!(window.top <= window.bottom && kLeftEdge <= window.right)) return {};
  // A vertical segment is tilted by one unit, since the interpolation below divides by the width.
  if (from.x == to.x) to.x += 1;
  if (from.x > to.x) std::swap(from, to);
  if (from.x > window.right || to.x <= 0) return {};

  const auto at = [&](double x) {
    const double y = std::lerp(from.y, to.y, (x - from.x) / (to.x - from.x));
    return Point{std::max(x, kLeftEdge), std::clamp(y, window.top, window.bottom)};
  };
  const double left = std::max(from.x, 0.0);
  const double right = std::min(to.x, window.right);

  Corners corners;
  corners.push_back(at(left));
  const bool falls = from.y < to.y;
  // Edges are taken in the order in which the line meets them. From (10, -50) to (110, 150), in a
  // window from 0 down to 100 and 200 wide, the corners are (10, 0), (35, 0), (85, 100) and (110,
  // 100).
  for (const double edge :
       {falls ? window.top : window.bottom, falls ? window.bottom : window.top}) {
    if ((from.y < edge) == (to.y < edge)) continue;
    const double x = std::lerp(from.x, to.x, (edge - from.y) / (to.y - from.y));
    if (left < x && x < right) corners.push_back({std::max(x, kLeftEdge), edge});
  }
  corners.push_back(at(right));
  return corners;
}

LevelRange ShownTimeLevels(const GraphSettings& graph, bool polarity_a) {
  if (polarity_a) return {graph.plotted_from, graph.plotted_to};
  // Negating swaps the ends: -10 to 50 becomes -50 to 10.
  return {-graph.plotted_to, -graph.plotted_from};
}

GraphSettings ZoomedIn(GraphSettings graph, Point at, const AxisLists& lists, TestKind kind) {
  const std::optional<LogScale> scale = ScaleOf(graph);
  if (!scale) return graph;
  // The level labels are plotted values; these make true levels of them.
  constexpr double kRandomDivisor = 10000;
  constexpr double kSineDivisor = 100;
  // Both calls use the scale from before the zoom, so changing the frequency range first does not
  // shift the level. A point beyond the labels of one axis leaves that axis as it was.
  ZoomFrequency(graph, scale->Frequency(at.x), lists.frequency_labels);
  ZoomLevel(graph, scale->Level(at.y), lists.level_labels,
            kind == TestKind::kRandom ? kRandomDivisor : kSineDivisor);
  return graph;
}

}  // namespace quorvel
