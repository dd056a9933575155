#pragma once

#include <array>
#include <string>

namespace quorvel {

enum class Units { kEnglish, kMetric };

/// Where the sine shutdown puts the output frequency.
enum class SineReset { kNone, kUp, kDown };

/// The shaker, its amplifier and its load. Numbers are in English units whatever is shown; a
/// rating of 0 means that none was given.
struct VibrationSystem {
  std::string name;
  double payload_weight = 0;    ///< lbs
  double armature_weight = 0;   ///< lbs
  double max_random_force = 0;  ///< lbf rms
  double max_sine_force = 0;    ///< lbf peak
  double max_shock_force = 0;   ///< lbf peak
  double max_velocity = 0;      ///< in/s peak
  double max_displacement = 0;  ///< in peak to peak
  Units units = Units::kEnglish;
  bool abort_on_limit = false;

  /// Random: shape the drive by kurtosis instead of clipping it.
  bool kurtosis_control = false;
  /// Random: the clip level in volts, or the kurtosis target.
  double clip_or_kurtosis = 0;
  /// Sine, as last read or written. The run goes by `SinResetUp` and `SinResetDn`.
  SineReset sine_reset = SineReset::kNone;
  /// Shock: the system polarity is negative.
  bool polarity_inverted = false;

  /// Carried through program and shaker files.
  std::array<std::string, 2> spare;

  bool operator==(const VibrationSystem&) const = default;
};

}  // namespace quorvel
