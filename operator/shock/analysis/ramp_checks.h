#pragma once

#include <string>

// What the loop check and the equalisation ramp judge of each pulse before the full test: whether
// the loop answers at all, and at what level the next pulse goes.

namespace quorvel {

/// What the loop check compares one response with. g and inches peak to peak.
struct LoopResponse {
  float mean_acceleration = 0;  ///< Of the control signal over the main pulse.
  float displacement = 0;       ///< Of the control signal.
  float noise_floor = 0;        ///< Of the noise check.
  float noise_displacement = 0;
  float programmed_peak = 0;
  float programmed_displacement = 0;
};

/// Too weak to equalise from: both the acceleration and the displacement are lost in the noise or
/// far below the programmed pulse. Then the loop check doubles the drive.
bool LoopResponseLow(const LoopResponse& response);

/// The loop check gives up when its pulse number reaches this: eight pulses have been sent.
inline constexpr int kLoopCheckGivesUpAt = 9;

/// The ramp reaches the equalisation level at this ramp step, and may end from there on.
inline constexpr int kRampStepsToLevel = 4;

/// The equalisation level, in dB below the full pulse, as an amplitude ratio.
double EqualisationRatio(double level_db);

/// The reference of a ramp pulse at `ramp_step` (a quarter of the level a step, at most the
/// level) over the programmed peak. The first step goes to an eighth of the level instead when the
/// last response, `last_peak` g, is too weak for a quarter to be safe to aim at.
double RampPulseRatio(int ramp_step, double level_db, double last_peak, double programmed_peak);

/// A reference as its labels show it: ".00", or ".0" above 99.99 g.
std::string ReferenceText(float g);

}  // namespace quorvel
