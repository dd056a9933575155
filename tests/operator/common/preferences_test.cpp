/*
 * Checks that the random, sine and shock programs that come as preferences are consistent in
 * themselves and load their shaker to less than 90 % of its ratings. Shipped parses one of them
 * and checks what all three share: control on channel 1 at 100, channel 2 off and the abort switch
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>

#include "operator/common/shaker_limits.h"
#include "tests/operator/common/program_fixtures.h"

namespace quorvel {
namespace {

constexpr double kGravity = 386.089;  // in/s²
/// Above this share of a rating the editors show a warning.
constexpr double kHeadroom = 0.9;

TestProgram Shipped(TestKind kind) {
  const TestProgram program = ProgramText(kind).Parse(kind).value();
  EXPECT_EQ(program.control, ControlMode::kChannel1);
  EXPECT_EQ(program.channels[1].sensitivity, 100);
  EXPECT_FALSE(program.channels[2].IsOn());
  EXPECT_TRUE(program.system.abort_on_limit);
  return program;
}

TEST(Preferences, TheRandomProgramAgreesWithItsProfileAndFitsItsShaker) {
  const TestProgram program = Shipped(TestKind::kRandom);
  double mean_square = 0;
  // A segment needs two points, so the loop begins at the second row, counted from 1; a frequency
  // of 0 ends the profile.
  for (int row = 2; program.break_points[row].frequency > 0; ++row) {
    const BreakPoint from = program.break_points[row - 1], to = program.break_points[row];
    const auto density = [&](double f) {
      // The slope is in dB per octave and stands in the row that ends the segment. At 3 dB per
      // octave the level about doubles with each doubling of frequency.
      return from.level * std::pow(10, to.slope * std::log2(f / from.frequency) / 10);
    };
    EXPECT_NEAR(density(to.frequency) / to.level, 1, 1e-4) << "slope of row " << row;
    // Sums the density at the middle of bands 1 Hz wide, which approximates the area under the
    // profile; its root is the overall g rms.
    for (double f = from.frequency + 0.5; f < to.frequency; ++f) mean_square += density(f);
  }
  EXPECT_NEAR(std::sqrt(mean_square), 6.058, 0.001);
  EXPECT_NEAR(program.parameters.reference_grms, 6.058, 0.001);
  EXPECT_LT(6.058 * MovingWeight(program.system), kHeadroom * program.system.max_random_force);
  EXPECT_EQ(program.parameters.pretest_level, -6);
  EXPECT_GT(program.system.clip_or_kurtosis, 0);
}

TEST(Preferences, TheSineProgramSweepsUnderServoWithinItsShaker) {
  const TestProgram program = Shipped(TestKind::kSine);
  for (const BreakPoint& point : std::span(program.break_points).first(3)) {
    const double omega = 2 * std::numbers::pi * point.frequency;
    // Acceleration over omega gives the peak velocity, and twice the velocity over omega the
    // peak-to-peak displacement. 1 g at 10 Hz makes about 6.14 in/s and 0.196 in.
    const double velocity = point.level * kGravity / omega;
    EXPECT_LT(point.level * MovingWeight(program.system),
              kHeadroom * program.system.max_sine_force);
    EXPECT_LT(velocity, kHeadroom * program.system.max_velocity);
    EXPECT_LT(2 * velocity / omega, kHeadroom * program.system.max_displacement);
  }
  EXPECT_EQ(program.settings.sweep_mode, SwpMode::kLog);
  EXPECT_GT(program.settings.sweep_rate, 0);
  EXPECT_TRUE(program.parameters.servo_on && program.parameters.sweep_on);
}

TEST(Preferences, TheShockProgramIsAHalfSineWithinItsShakersForce) {
  const TestProgram program = Shipped(TestKind::kShock);
  EXPECT_EQ(program.pulse.shape, PulseShape::kHalfSine);
  EXPECT_EQ(program.pulse.peak, 30);
  EXPECT_EQ(program.pulse.duration, 6);
  EXPECT_EQ(program.parameters.equalisation_level, -3);
  EXPECT_LT(30 * MovingWeight(program.system), kHeadroom * program.system.max_shock_force);
}

}  // namespace
}  // namespace quorvel
