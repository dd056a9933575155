#pragma once

namespace quorvel {

/// The rows of `GphTbl`. Unscoped, because a graph's number indexes every per-graph table.
enum Graph : int {
  kRandomProgramGraph,
  kRandomUpperGraph,
  kRandomLowerGraph,
  kRandomBigGraph,
  kSineProgramGraph,
  kSineBigGraph,
  kSineUpperGraph,
  kSineLowerGraph,
  kShockTimeGraph,
  kShockFourierGraph,
  kShockResponseGraph,
};
inline constexpr int kGraphCount = kShockResponseGraph + 1;

/// What a trace of a run graph shows. The values are those of the program files.
enum class DataSrc {
  kUnset = 0,
  kChannel1 = 1,
  kChannel2 = 2,
  kDrive = 3,
  kCh1OverCh2 = 4,
  kCh2OverCh1 = 5,
  kControl = 6,
  kNone = 7,
  kCh1OverDrive = 9,
};

/// The settings of one graph. They come from program files unchecked: a range may be empty,
/// reversed or not positive.
struct GraphSettings {
  /// The horizontal axis, in Hz; ms on the shock time history.
  double x_from = 0;
  double x_to = 0;

  /// The level axis as plotted; g on the shock time history. On a logarithmic axis a true level L
  /// is plotted at L × plotted_from / level_from.
  double plotted_from = 0;
  double plotted_to = 0;
  /// The true level at the lower edge of a logarithmic axis.
  double level_from = 0;

  bool show_reference = false;
  /// Random: the alarm limits. Sine: the velocity reference. Shock time history: both limits.
  bool show_alarm_or_velocity = false;
  /// Random: the abort limits. Sine: the displacement reference. See also `HidesPrePost`.
  bool show_abort_or_displacement = false;
  /// Sine only.
  bool show_force = false;

  DataSrc trace1 = DataSrc::kUnset;
  DataSrc trace2 = DataSrc::kUnset;

  /// The plot area, in drawing units.
  double height = 0;
  double width = 0;

  /// The shock time history uses its third switch to hide the pre- and post-pulses.
  bool HidesPrePost() const { return show_abort_or_displacement; }

  /// Both axes, and nothing else.
  void TakeRanges(const GraphSettings& other) {
    x_from = other.x_from;
    x_to = other.x_to;
    plotted_from = other.plotted_from;
    plotted_to = other.plotted_to;
    level_from = other.level_from;
  }

  bool operator==(const GraphSettings&) const = default;
};

}  // namespace quorvel
