#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "operator/common/graph_settings.h"
#include "operator/graphs/axis_lists.h"
#include "platform/forms/types.h"

// Plot coordinates run from (0, 0) in the upper left corner of the plot area to its width and
// height.

namespace quorvel {

/// Between values and plot coordinates on log-log axes. A value that is not positive has no finite
/// place, and nothing that is drawn there shows.
struct LogScale {
  double x_scale;  ///< Plot units per natural-log unit.
  double y_scale;
  double frequency_from;
  double level_from;
  double height;

  double X(double frequency) const;
  double Y(double true_level) const;
  forms::Point At(double frequency, double true_level) const {
    return {X(frequency), Y(true_level)};
  }
  double Frequency(double x) const;
  double Level(double y) const;
};

/// Nothing unless the ranges and the plot size are positive, finite and ascending.
std::optional<LogScale> ScaleOf(const GraphSettings& graph);

/// Gives a logarithmic level axis these true levels. `lower` is to begin with 1, 2 or 5.
void SetLevelRange(GraphSettings& graph, double lower, double upper);

/// Where a sine's peak velocity and peak-to-peak displacement stand on the axis of its
/// acceleration. Inches and m/s stand at ten times their value, to be read on the right-hand scale.
double PlottedVelocity(double acceleration, double frequency, Units units);
double PlottedDisplacement(double acceleration, double frequency, Units units);

/// The part of a plot area that lines may cross. Its left edge is x = 1.
struct LineWindow {
  double right;
  double top;
  double bottom;
};

/// Up to four corners: the ends, and where a segment crosses the top and the bottom. Held in place,
/// since a trace clips a segment for each of its points every time it is drawn.
class Corners {
 public:
  void push_back(forms::Point corner) { corners_[size_++] = corner; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const forms::Point& operator[](size_t index) const { return corners_[index]; }
  const forms::Point& front() const { return corners_.front(); }
  const forms::Point& back() const { return corners_[size_ - 1]; }
  const forms::Point* begin() const { return corners_.data(); }
  const forms::Point* end() const { return corners_.data() + size_; }

 private:
  std::array<forms::Point, 4> corners_{};
  size_t size_ = 0;
};

/// The corners, from left to right, of what is drawn of a segment. What lies left or right of the
/// window is cut off, and what lies above or below it runs along that edge. Empty for a segment
/// that is outside, not finite or of no length; an upright one leans by one unit.
Corners ClipSegment(forms::Point from, forms::Point to, const LineWindow& window);

/// The time history shows a shock pulse as the table feels it: one of polarity B goes down. Its
/// level range in `GphTbl` stays that of the pulse the way the program asks for it, as the program
/// files keep it, and is shown mirrored for polarity B, so that the pulse keeps its room.
struct LevelRange {
  double from = 0;  ///< g, at the bottom
  double to = 0;    ///< g, at the top
};
LevelRange ShownTimeLevels(const GraphSettings& graph, bool polarity_a);
/// +1, or -1 for polarity B: what turns the pulse's own values into the table's, and back.
inline double TableSign(bool polarity_a) { return polarity_a ? 1 : -1; }

/// The graph narrowed to a decade either way around a point of its plot, from label to label. An
/// axis stays as it is when the point lies above its last label.
GraphSettings ZoomedIn(GraphSettings graph, forms::Point at, const AxisLists& lists, TestKind kind);

}  // namespace quorvel
