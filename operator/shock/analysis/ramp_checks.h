#pragma once

#include <cstdint>
#include <string>

#include "operator/common/run_state.h"

// What the loop check and the equalisation ramp judge of each pulse before the full test: whether
// the loop answers at all, at what level the next pulse goes, and whether the control signal has
// settled inside its tolerance.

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

/// Samples of a pulse whose control signal may lie outside its band, by the program's detect time:
/// in per cent of the whole reference's length, or in ms.
double DetectWindow(const SegmentDurations& durations, double detect_time, bool in_percent);

/// With alarms off: a tenth of the whole reference's length, in samples.
double QuietLimit(const SegmentDurations& durations);

/// A pulse with `count` samples outside its band is within tolerance: none always is, otherwise
/// fewer than `window`.
bool WithinWindow(int32_t count, double window);

/// A channel's alarm or abort: more samples outside its band than the window allows.
inline bool BeyondWindow(int32_t count, double window) { return count > 0 && count > window; }

/// A reference as its labels show it: ".00", or ".0" above 99.99 g.
std::string ReferenceText(float g);

}  // namespace quorvel
