#pragma once

#include <string>

#include "operator/common/vibration_system.h"

namespace quorvel {

/// A pulse's peak acceleration, velocity and displacement as the detection labels and the big
/// meters show them: g; in/s or m/s; in or mm; with one decimal fewer once a value has grown.
struct MeterTexts {
  std::string acceleration;
  std::string velocity;
  std::string displacement;
};

/// From g, in/s peak and in peak to peak, whatever the units shown. The acceleration keeps its
/// sign.
MeterTexts MeterTextsOf(double acceleration, double velocity, double displacement, Units units);

}  // namespace quorvel
