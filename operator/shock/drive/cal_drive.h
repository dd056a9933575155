#pragma once

#include <span>

// The built-in calibration pulse: a short high plateau and a long low one, which the equalisation
// capture measures through the looped-back output.

namespace quorvel {

/// Writes the built-in calibration pulse into the first 65536 samples of `target` (g) and `drive`
/// (counts), as far as each reaches. `polarity` (+1 or -1) is that of the marker the engine found,
/// so that the pulse arrives positive.
void BuiltInCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive);

/// Whether the marker came back as the unit's loop brings it on a wiring that does not turn
/// channel 1 over. The marker starts with its negative half, and the engine reports the sign of
/// its first half: -1 then. A marker that comes back the other way means that the input inverts.
inline bool MarkerAsWired(float polarity) { return polarity < 0; }

/// Only the reference of the built-in calibration pulse, as the panel shows it before a pulse.
void CalibrationTarget(std::span<float> target);

/// The drive that the run button fires as the calibration pulse, with its reference: the same
/// step, then a slow ramp, and a small plateau that runs out by the frame's end. Only the step
/// and the ramp's start follow `polarity`.
void FiredCalibrationPulse(float polarity, std::span<float> target, std::span<float> drive);

}  // namespace quorvel
