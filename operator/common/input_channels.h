#pragma once

#include "operator/common/test_program.h"

namespace quorvel {

// In mV/g.
inline constexpr double kUsualSensitivity = 100;
inline constexpr double kOffSensitivity = 0.001;
inline constexpr double kLeastSensitivity = 0.8;
inline constexpr double kMostSensitivity = 1200;

/// `wanted`, unless one of the channels is off: then the other controls alone. An average with a
/// dead channel would double the level.
inline ControlMode LiveControl(ControlMode wanted, const InputChannel& first,
                               const InputChannel& second) {
  if (!second.IsOn()) return ControlMode::kChannel1;
  return first.IsOn() ? wanted : ControlMode::kChannel2;
}

}  // namespace quorvel
