#pragma once

// A sine of so many g peak at so many Hz, in English units.

namespace quorvel {

// The range of the output, in Hz.
inline constexpr float kLowestSineFrequency = 2;
inline constexpr float kHighestSineFrequency = 10000;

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
