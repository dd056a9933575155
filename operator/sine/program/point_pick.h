#pragma once

#include <optional>

#include "operator/sine/program/break_point.h"
#include "platform/forms/types.h"

namespace quorvel {

struct PickedPoint {
  int row;
  BkptQty quantity;  ///< The curve on which it was hit.

  bool operator==(const PickedPoint&) const = default;
};

/// The break point that the program graph draws at a point of its plot.
std::optional<PickedPoint> PickPoint(forms::Point at, SineProfile profile,
                                     const GraphSettings& graph, Units units);

}  // namespace quorvel
