#pragma once

#include "operator/common/shaker_limits.h"
#include "operator/common/test_program.h"
#include "operator/common/vibration_system.h"
#include "operator/shock/pulse/kinematics.h"

// Whether a programmed pulse fits the shaker and the inputs. Only a judgement: nothing here
// changes the pulse or stops a run.

namespace quorvel {

/// A rating below 0.01 counts as this, so that a pulse is never divided by nothing and shows as
/// far beyond it.
inline constexpr double kLeastShockRating = 0.00001;

/// What a shaker's shock force, velocity and displacement ratings are taken as.
double RatingOf(double rating);

/// Gives the three ratings of `system` below 0.01 the value `RatingOf` takes them as, so that the
/// record shows what the check went by.
void GuardShockRatings(VibrationSystem& system);

/// What the pulse needs, as fractions of what the shaker can do.
struct Capability {
  double force = 0;
  double velocity = 0;
  double displacement = 0;
};

/// `main_pulse` is the level of the main pulse in g, which the ramp options make 0.8 of the peak.
Capability CapabilityOf(const VibrationSystem& system, float main_pulse, const PulseMotion& motion);

/// A ratio that marks its fields.
inline bool IsNearLimit(double ratio) { return ratio > kOverloadLevel; }

/// The channel would see more than the 5000 mV its input takes at the main pulse's level.
bool IsTooSensitive(const InputChannel& channel, float main_pulse);

}  // namespace quorvel
