#pragma once

#include <string>

#include "operator/common/vibration_system.h"

// The texts of the sine meters: fewer decimals as a value grows, so that it keeps its width.
// Velocities and displacements are given in in/s and inches, whatever is shown.

namespace quorvel {

std::string AccelerationText(double g);
std::string SensitivityText(double mv_per_g);
std::string ControlVelocityText(double velocity, Units units);
std::string ChannelVelocityText(double velocity, Units units);
std::string DisplacementText(double displacement, Units units);

}  // namespace quorvel
