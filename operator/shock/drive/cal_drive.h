#pragma once

#include <span>

// The built-in calibration pulse: a short high plateau and a long low one, which the equalisation
// capture measures through the looped-back output.

namespace quorvel {

/// Writes the built-in calibration pulse into the first 65536 samples of `target` (g) and `drive`
/// (counts), as far as each reaches. `polarity` (+1 or -1) is that of the marker the engine found,
/// so that the pulse arrives positive.
void BuiltInCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive);

}  // namespace quorvel
