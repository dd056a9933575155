#pragma once

// A sine of so many g peak at so many Hz, in English units.

namespace quorvel {

inline constexpr double kInchesPerSecondPerGHz = 61.4478137;
inline constexpr double kGPerInchHz2 = 0.051126189;

/// In/s peak.
constexpr double SineVelocity(double acceleration, double frequency) {
  return kInchesPerSecondPerGHz * acceleration / frequency;
}

/// Inches peak to peak.
constexpr double SineDisplacement(double acceleration, double frequency) {
  return acceleration / (kGPerInchHz2 * frequency * frequency);
}

}  // namespace quorvel
