#include "operator/shock/analysis/limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel {
namespace {

/// 30 lbs moving, 3000 lbf: 100 g. 50 in/s, 1 in.
VibrationSystem Shaker() {
  return {.payload_weight = 10,
          .armature_weight = 20,
          .max_shock_force = 3000,
          .max_velocity = 50,
          .max_displacement = 1,
          .abort_on_limit = true};
}

TEST(ShakerLoad, EachLimitAsAShareAndTheWorstDecides) {
  const struct {
    double extreme, velocity, displacement;
    double worst;
    LoadLevel level;
  } cases[] = {
      {50, 25, 0.8, 0.8, LoadLevel::kWarning},
      {50, 25, 0.95, 0.95, LoadLevel::kOver},
      // A pulse downwards loads the shaker as much as one upwards.
      {-95, 25, 0.5, 0.95, LoadLevel::kOver},
      {-60, 46, 0.5, 0.92, LoadLevel::kOver},
      {75, 10, 0.1, 0.75, LoadLevel::kSafe},
  };
  for (const auto& c : cases) {
    const SignalReading control{
        .extreme = c.extreme, .velocity = c.velocity, .displacement = c.displacement};
    const std::optional<ShakerLoad> load = PulseLoad(Shaker(), control);
    ASSERT_TRUE(load);
    EXPECT_NEAR(load->force, std::abs(c.extreme) / 100, 1e-12);
    EXPECT_NEAR(load->Worst(), c.worst, 1e-12) << c.extreme;
    EXPECT_EQ(LevelOf(load->Worst()), c.level) << c.extreme;
    EXPECT_EQ(load->Over(), c.level == LoadLevel::kOver);
  }
}

TEST(ShakerLoad, LimitsNotGivenAreNotChecked) {
  VibrationSystem shaker = Shaker();
  shaker.max_velocity = 0;
  shaker.max_displacement = 0;
  const SignalReading control{.peak = 10, .extreme = 20, .velocity = 500, .displacement = 9};
  const std::optional<ShakerLoad> load = PulseLoad(shaker, control);
  ASSERT_TRUE(load);
  EXPECT_NEAR(load->Worst(), 0.2, 1e-12);
  ASSERT_TRUE(ProjectedLoad(shaker, control, 10));
  EXPECT_NEAR(ProjectedLoad(shaker, control, 10)->Worst(), 0.2, 1e-12);

  // Without a force rating the pulse check is off; the projection still guards the travel.
  shaker = Shaker();
  shaker.max_shock_force = 0;
  EXPECT_FALSE(PulseLoad(shaker, control));
  ASSERT_TRUE(ProjectedLoad(shaker, control, 20));
  EXPECT_NEAR(ProjectedLoad(shaker, control, 20)->displacement, 18, 1e-12);
  EXPECT_EQ(ProjectedLoad(shaker, control, 20)->force, 0);
}

TEST(ShakerLoad, NextPulseIsScaledFromTheLastOne) {
  // Last pulse: 10 g with an extreme of −11 g and 0.4 in of travel.
  const SignalReading control{.peak = 10, .extreme = -11, .velocity = 30, .displacement = 0.4};
  const std::optional<ShakerLoad> next = ProjectedLoad(Shaker(), control, 20);
  ASSERT_TRUE(next);
  EXPECT_NEAR(next->force, 0.22, 1e-12);
  EXPECT_NEAR(next->displacement, 0.8, 1e-12);
  EXPECT_EQ(next->velocity, 0);
  EXPECT_FALSE(next->Over());
  EXPECT_TRUE(ProjectedLoad(Shaker(), control, 23)->Over());
  EXPECT_TRUE(ProjectedLoad(Shaker(), {.peak = 10, .extreme = -85}, 11)->Over());

  // A pulse that measured nothing cannot be scaled.
  EXPECT_FALSE(ProjectedLoad(Shaker(), {.extreme = 1, .displacement = 0.1}, 20));
}

TEST(ShakerLoad, ALoopCheckPulseThatCameUpsideDownIsScaledByItsMainLobe) {
  // A "Mil-Std-810" pulse is measured by its positive peak; on a loop that did not turn the drive
  // over, that is its small opposite lobe, 0.277 g, against a main lobe of -0.974 g. Scaled by the
  // lobe, 1 in of travel at 5.3 g would read as 3.5 times what the next pulse needs.
  const SignalReading upside_down{.peak = 0.277, .extreme = -0.974, .displacement = 0.0585};
  const SignalReading right_way{.peak = 0.974, .extreme = 0.974, .displacement = 0.0585};
  const std::optional<ShakerLoad> either =
      ProjectedLoad(Shaker(), upside_down, 5.3, PulseWay::kEitherWay);
  const std::optional<ShakerLoad> expected = ProjectedLoad(Shaker(), right_way, 5.3);
  ASSERT_TRUE(either && expected);
  EXPECT_NEAR(either->displacement, expected->displacement, 1e-12);
  EXPECT_NEAR(either->force, expected->force, 1e-12);
  EXPECT_NEAR(either->displacement, 0.0585 * 5.3 / 0.974, 1e-12);
  // One with no upward lobe at all is judged by its extreme just the same.
  const std::optional<ShakerLoad> no_lobe = ProjectedLoad(
      Shaker(), {.peak = 0, .extreme = -0.974, .displacement = 0.0585}, 5.3, PulseWay::kEitherWay);
  ASSERT_TRUE(no_lobe);
  EXPECT_NEAR(no_lobe->displacement, expected->displacement, 1e-12);
  // A peak to peak reading is already the larger, and is kept.
  const SignalReading peak_to_peak{.peak = 12, .extreme = -10, .displacement = 0.4};
  EXPECT_NEAR(ProjectedLoad(Shaker(), peak_to_peak, 24, PulseWay::kEitherWay)->displacement, 0.8,
              1e-12);
}

TEST(Reference, StepsOfHalfADecibelComeBackToTheProgrammedPeak) {
  double ratio = 1;
  for (int step = 0; step < kMostReferenceSteps; ++step) ratio = RaisedRatio(ratio);
  EXPECT_NEAR(ratio, std::pow(10, 3.0 / 20), 1e-6);
  for (int step = 0; step < kMostReferenceSteps; ++step) ratio = LoweredRatio(ratio);
  EXPECT_EQ(ratio, 1);
  EXPECT_EQ(LoweredRatio(RaisedRatio(1)), 1);
  EXPECT_NEAR(LoweredRatio(1), 0.944060876, 1e-9);
}

TEST(Reference, RampRisesAQuarterOfTheLevelAPulse) {
  const double minus6 = std::pow(10, -6.0 / 20);
  EXPECT_NEAR(RampRatio(2, -6), 2 * minus6 / 4, 1e-12);
  EXPECT_NEAR(RampRatio(4, -6), minus6, 1e-12);
  EXPECT_NEAR(RampRatio(7, -6), minus6, 1e-12);
}

TEST(Reference, AlarmCheckingNeedsAChannelWithALimitThatHasReachedTheReference) {
  const std::array<InputChannel, 3> alarmed{{{}, {.sensitivity = 100, .alarm = true}, {}}};
  const std::array<InputChannel, 3> bare{{{}, {.sensitivity = 100}, {.sensitivity = 100}}};
  EXPECT_TRUE(AlarmCheckingActive(true, alarmed, {false, false, true}));
  EXPECT_FALSE(AlarmCheckingActive(false, alarmed, {false, true, true}));
  EXPECT_FALSE(AlarmCheckingActive(true, alarmed, {false, false, false}));
  EXPECT_FALSE(AlarmCheckingActive(true, bare, {false, true, true}));
}

}  // namespace
}  // namespace quorvel
