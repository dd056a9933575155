#include "operator/shock/analysis/ramp_checks.h"

#include <gmock/gmock.h>

#include <cmath>

namespace quorvel {
namespace {

TEST(ShockRampChecks, TheLoopIsLowOnlyWhenAccelerationAndDisplacementAreBothLost) {
  // 0.01 g of noise and 0.001 in of noise displacement, a 30 g pulse of 0.5 in.
  const LoopResponse quiet{.noise_floor = 0.01F,
                           .noise_displacement = 0.001F,
                           .programmed_peak = 30,
                           .programmed_displacement = 0.5F};
  struct Case {
    float acceleration;
    float displacement;
    bool low;
  };
  const Case cases[] = {
      {0.02F, 0.002F, true},  // lost in the noise
      {0.5F, 0.05F, true},    // above the noise, far below the pulse
      {0.7F, 0.05F, false},   // above 1/50 of the peak
      {0.5F, 0.11F, false},   // above 1/5 of the displacement
      {0.6F, 0.1F, true},     // exactly at both: still low
  };
  for (const Case& c : cases) {
    LoopResponse response = quiet;
    response.mean_acceleration = c.acceleration;
    response.displacement = c.displacement;
    EXPECT_EQ(LoopResponseLow(response), c.low) << c.acceleration << " g, " << c.displacement;
  }
}

TEST(ShockRampChecks, TheRampClimbsInQuartersAndStartsLowerAfterAWeakLoop) {
  const double level = std::pow(10, -6.0 / 20);
  // A last response of 5 g is strong enough for a quarter of the level of a 30 g pulse.
  EXPECT_NEAR(RampPulseRatio(1, -6, 5, 30), level / 4, 1e-9);
  EXPECT_NEAR(RampPulseRatio(2, -6, 5, 30), level / 2, 1e-9);
  EXPECT_NEAR(RampPulseRatio(3, -6, 5, 30), 3 * level / 4, 1e-9);
  EXPECT_NEAR(RampPulseRatio(7, -6, 5, 30), level, 1e-9);
  // Under level² × peak / 12 = 0.63 g, the first step goes to an eighth of the level.
  EXPECT_NEAR(RampPulseRatio(1, -6, 0.6, 30), level / 8, 1e-9);
  EXPECT_NEAR(RampPulseRatio(1, -6, 0.63, 30), level / 4, 1e-9);
  EXPECT_NEAR(RampPulseRatio(2, -6, 0.1, 30), level / 2, 1e-9);
}

TEST(ShockRampChecks, AReferenceOverOneHundredGShowsOneDecimal) {
  EXPECT_EQ(ReferenceText(99.99F), "99.99");
  EXPECT_EQ(ReferenceText(100), "100.0");
  EXPECT_EQ(ReferenceText(0.5F), ".50");
}

}  // namespace
}  // namespace quorvel
