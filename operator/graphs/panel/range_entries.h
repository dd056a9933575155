#pragma once

#include <optional>
#include <string>

#include "operator/common/graph_settings.h"

// The four range entries of the graph panel, from a graph's settings and back.

namespace quorvel {

enum class RangeEnd { kFrom, kTo, kLower, kUpper };

struct RangeEntry {
  std::string text;  ///< As the box shows it, checked or not.
  double Val = 0;    ///< What OK stores: the last value that was loaded or checked.

  double Typed() const;
  void SetFrequency(double hertz);
  /// On a logarithmic axis.
  void SetLevel(double level);
  /// On the shock time history, where the value is rounded with its text.
  void SetTenths(double value);
};

struct RangeEntries {
  RangeEntry Fst;
  RangeEntry Fend;
  RangeEntry Gst;
  RangeEntry Gend;

  RangeEntry& operator[](RangeEnd end);
};

struct Bounds {
  double least;
  double most;
};

/// What an entry accepts.
Bounds BoundsOf(Graph graph, RangeEnd end);

/// Why a level was not taken as typed.
enum class RangeNote {
  kLowerDensity,
  kUpperDensity,
  kLowerSine,
  kUpperSine,
  kLowerShock,
  kUpperShock,
  kFiveDecades,
};

RangeEntries LoadEntries(Graph graph, const GraphSettings& stored);

/// Limits the entry at `end` and, on a logarithmic axis, moves it outward to a round value. It or
/// its partner gives way so that the range stays ascending. An empty one gets its stored value.
std::optional<RangeNote> CheckEntry(Graph graph, RangeEnd end, const GraphSettings& stored,
                                    RangeEntries& entries);

/// `stored` with the ranges of a logarithmic graph's entries. A range that could not be drawn, as a
/// program file may bring, is checked first.
GraphSettings WithLogRanges(Graph graph, GraphSettings stored, RangeEntries entries);

}  // namespace quorvel
