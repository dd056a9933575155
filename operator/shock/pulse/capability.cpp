/*
 * Sets a pulse's demands against the shaker's ratings and a channel's input range. Each ratio
 * passes its rating through `RatingOf` itself, so it comes out the same whether or not
 * `GuardShockRatings` has run.
 */
#include "operator/shock/pulse/capability.h"

#include <algorithm>

#include "operator/common/shaker_limits.h"

namespace quorvel {
namespace {

constexpr double kSmallestRating = 0.01;
constexpr double kInputMillivolts = 5000;

}  // namespace

// A rating of 0.005 becomes 0.00001, and a velocity of 2 then gives a ratio of 200000.
double RatingOf(double rating) { return rating >= kSmallestRating ? rating : kLeastShockRating; }

void GuardShockRatings(VibrationSystem& system) {
  for (double* rating : {&system.max_shock_force, &system.max_velocity, &system.max_displacement}) {
    *rating = RatingOf(*rating);
  }
}

Capability CapabilityOf(const VibrationSystem& system, float main_pulse,
                        const PulseMotion& motion) {
  return {.force = MovingWeight(system) * main_pulse / RatingOf(system.max_shock_force),
          .velocity = motion.velocity / RatingOf(system.max_velocity),
          .displacement = motion.displacement / RatingOf(system.max_displacement)};
}

bool IsTooSensitive(const InputChannel& channel, float main_pulse) {
  return channel.sensitivity * main_pulse > kInputMillivolts;
}

}  // namespace quorvel
