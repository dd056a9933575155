/*
 * Checks the ratios that `CapabilityOf` forms from a small made-up shaker with round ratings, then
 * the floor under ratings near zero and the test for an input that is too sensitive.
 */
#include "operator/shock/pulse/capability.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

/// 9 lbs moving, 100 lbf, 50 in/s, 1 inch.
VibrationSystem Shaker() {
  return {.payload_weight = 5,
          .armature_weight = 4,
          .max_shock_force = 100,
          .max_velocity = 50,
          .max_displacement = 1};
}

TEST(ShockCapability, RatiosOfWhatThePulseNeedsToWhatTheShakerCan) {
  // The force needed is (5 + 4) lbs times 10 g, or 90 lbf of 100. A ratio of 0.9 is not yet near
  // the limit, while 0.91 is.
  const Capability c = CapabilityOf(Shaker(), 10, {.velocity = 40, .displacement = 0.5F});
  EXPECT_DOUBLE_EQ(c.force, 0.9);
  EXPECT_DOUBLE_EQ(c.velocity, 0.8);
  EXPECT_DOUBLE_EQ(c.displacement, 0.5);
  EXPECT_FALSE(IsNearLimit(c.force));
  EXPECT_TRUE(IsNearLimit(0.91));
}

TEST(ShockCapability, ARatingOfNothingIsOverloadedNotDividedBy) {
  VibrationSystem shaker = Shaker();
  shaker.max_velocity = 0;
  // Not zero, but still below `kLeastShockRating`, so it is replaced by that floor as well.
  shaker.max_shock_force = 0.005;
  const Capability c = CapabilityOf(shaker, 10, {.velocity = 1, .displacement = 0.5F});
  EXPECT_DOUBLE_EQ(c.velocity, 1 / kLeastShockRating);
  EXPECT_DOUBLE_EQ(c.force, 90 / kLeastShockRating);

  // The guard changes the shaker itself, and leaves the ratings above the floor and the weights
  // alone.
  GuardShockRatings(shaker);
  EXPECT_EQ(shaker.max_velocity, kLeastShockRating);
  EXPECT_EQ(shaker.max_shock_force, kLeastShockRating);
  EXPECT_EQ(shaker.max_displacement, 1);
  EXPECT_EQ(shaker.payload_weight, 5);
}

TEST(ShockCapability, AnInputThatTheMainPulseWouldOverdrive) {
  EXPECT_FALSE(IsTooSensitive({.sensitivity = 100}, 50));
  EXPECT_TRUE(IsTooSensitive({.sensitivity = 100}, 50.1F));
  // A sensitivity of zero passes at any peak, here 1500.
  EXPECT_FALSE(IsTooSensitive({.sensitivity = 0}, 1500));
}

}  // namespace
}  // namespace quorvel
