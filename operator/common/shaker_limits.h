#pragma once

#include "operator/common/vibration_system.h"

namespace quorvel {

/// What the shaker can do with its load, for the random and sine runs: g, rms or peak like the
/// force rating, and inches peak to peak.
inline double VsysMaxG = 0;
inline double VsysMaxDisp = 0;

// Shares of a rating, where 1 is all of it: from the first a meter of the shaker turns yellow, and
// from the second red.
inline constexpr double kCautionLevel = 0.75;
inline constexpr double kOverloadLevel = 0.9;

/// In lbs, so that times g it is a force in lbf.
inline double MovingWeight(const VibrationSystem& system) {
  return system.payload_weight + system.armature_weight;
}

// Without a rating these give a limit that no test reaches.

inline double MaxAcceleration(const VibrationSystem& system, double rated_force) {
  constexpr double kUnlimited = 1000000;
  const double weight = MovingWeight(system);
  return rated_force > 0 && weight > 0 ? rated_force / weight : kUnlimited;
}

inline double MaxDisplacement(const VibrationSystem& system) {
  constexpr double kUnlimited = 1000;
  return system.max_displacement > 0 ? system.max_displacement : kUnlimited;
}

}  // namespace quorvel
