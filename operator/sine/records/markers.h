#pragma once

#include <optional>

#include "operator/common/run_state.h"
#include "operator/common/test_program.h"

namespace quorvel {

/// A letter that rides on a graph's frequency line, at the height of a present value.
struct Marker {
  char letter;
  double level;  ///< On the graph's level axis.

  bool operator==(const Marker&) const = default;
};

/// A trace has room for two.
struct TraceMarkers {
  std::optional<Marker> value;
  std::optional<Marker> motion;  ///< Its velocity or displacement.
};

/// For trace 1 or 2 of a sine run graph. The values of `now` must be positive.
TraceMarkers MarkersOf(const TestProgram& program, Graph graph, int trace, const SinePoint& now);

}  // namespace quorvel
