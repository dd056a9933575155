#pragma once

#include <algorithm>

#include "operator/common/vibration_system.h"

namespace quorvel {

/// Something that is stored in English units and may be shown in metric ones.
struct Quantity {
  const char* english_unit;
  const char* metric_unit;
  double metric_factor;

  /// What a stored value is multiplied by to be shown.
  double Factor(Units units) const { return units == Units::kMetric ? metric_factor : 1; }
  const char* Unit(Units units) const {
    return units == Units::kMetric ? metric_unit : english_unit;
  }
};

/// What a shaker's entry takes, in the units it shows: beyond any shaker, and small enough for sums
/// and products to stay finite.
inline constexpr double kLargestShakerNumber = 1e7;

/// The largest stored number that a shaker's entry can leave. The units button converts nothing
/// that is stored, so a number taken in one unit may be shown in the other, where it reads larger.
constexpr double LargestStored(const Quantity& quantity) {
  return kLargestShakerNumber / std::min(1.0, quantity.metric_factor);
}

inline constexpr Quantity kWeight{"lbs", "kg", 0.453593};
inline constexpr Quantity kForce{"lbf", "N", 4.4482};
inline constexpr Quantity kVelocity{"ips", "mps", 0.0254};
inline constexpr Quantity kDisplacement{"In.", "mm", 25.4};

}  // namespace quorvel
