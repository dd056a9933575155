/*
 * Checks how `DerivePulse` completes a pulse from two of its four quantities: peak, duration,
 * velocity and displacement. `EntryPair` tells which two are given, and the others are overwritten
 * in the pulse and its motion. Worked numbers, round trips and an integration of the synthesized
 * reference check the same factors from different sides. The `ShockEntry` tests cover the step
 * before that, where numbers in the boxes are limited and converted to stored units.
 */
#include "operator/shock/pulse/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operator/shock/pulse/entry.h"
#include "operator/shock/pulse/target.h"
#include "tests/operator/shock/pulse/motion.h"

namespace quorvel {
namespace {

using enum PulseQuantity;

constexpr PrePostOpt kOptions[] = {PrePostOpt::kBestShockResponse, PrePostOpt::kMinimumDisplacement,
                                   PrePostOpt::kMinimumDrivePower, PrePostOpt::kMilStd810};

ShockPulse Pulse(PulseShape shape, PrePostOpt option, float peak, float duration) {
  return {.shape = shape, .peak = peak, .duration = duration, .pre_post = option};
}

TEST(ShockKinematics, WorkedHalfSine) {
  // Velocity is a factor times peak / 10 times duration / 10, and displacement takes the duration
  // squared. With best shock response, 14.2 * 2 * 1.1 = 31.24 and 1 * 2 * 1.21 = 2.42.
  for (const auto& [option, velocity, displacement] :
       {std::tuple{PrePostOpt::kBestShockResponse, 31.24F, 2.42F},
        std::tuple{PrePostOpt::kMinimumDisplacement, 20.606F, 0.3081F}}) {
    ShockPulse pulse = Pulse(PulseShape::kHalfSine, option, 20, 11);
    PulseMotion motion;
    // A default `EntryPair` holds peak and duration, so those two must come out unchanged.
    EXPECT_TRUE(DerivePulse(pulse, motion, EntryPair{}).derived);
    EXPECT_NEAR(motion.velocity, velocity, 0.001);
    EXPECT_NEAR(motion.displacement, displacement, 0.0001);
    EXPECT_EQ(pulse.peak, 20);
    EXPECT_EQ(pulse.duration, 11);
  }
}

TEST(ShockKinematics, VelocityFactorsDescribeTheReferenceThatIsMade) {
  // The fastest the table moves, from the reference integrated. The factors are rounded, and for
  // the sawtooths and the half sine with minimum displacement only roughly so.
  const PulseShape shapes[] = {PulseShape::kHalfSine, PulseShape::kTriangle,
                               PulseShape::kTrapezoid};
  std::vector<float> frame(kLongFrameLen + 1);
  for (const PulseShape shape : shapes) {
    for (const PrePostOpt option : kOptions) {
      if (shape == PulseShape::kHalfSine && option == PrePostOpt::kMinimumDisplacement) continue;
      ShockPulse pulse = Pulse(shape, option, 30, 11);
      ASSERT_TRUE(SynthesizeTarget(pulse, frame));
      const motion::Motion reference = motion::Integrate(frame);
      // The table may move fastest in either direction, so the larger of the two extremes counts.
      const double fastest = std::max(reference.most_velocity, -reference.least_velocity);
      PulseMotion motion;
      DerivePulse(pulse, motion, EntryPair{});
      EXPECT_NEAR(motion.velocity, fastest, fastest * 0.01)
          << static_cast<int>(shape) << static_cast<int>(option);
    }
  }
}

TEST(ShockKinematics, AnyTwoQuantitiesGiveBackTheOtherTwo) {
  const PulseQuantity quantities[] = {kPeak, kDisplacement, kVelocity, kDuration};
  // Shape numbers 0 to 5 take in the shock spectrum as well as the classical shapes.
  for (int shape = 0; shape <= 5; ++shape) {
    for (const PrePostOpt option : kOptions) {
      ShockPulse defined = Pulse(static_cast<PulseShape>(shape), option, 40, 6);
      PulseMotion motion;
      // The first derivation supplies a consistent set of four. Whichever two are then kept, in
      // either order, must lead back to the other two.
      ASSERT_TRUE(DerivePulse(defined, motion, EntryPair{}).derived);
      for (const PulseQuantity first : quantities) {
        for (const PulseQuantity second : quantities) {
          if (first == second) continue;
          ShockPulse pulse = defined;
          PulseMotion moved = motion;
          // What is to be derived starts out wrong.
          const EntryPair pair{first, second};
          // The 1 is far from the true value, so a quantity that is left underived fails the
          // comparison.
          if (!pair.Holds(kPeak)) pulse.peak = 1;
          if (!pair.Holds(kDuration)) pulse.duration = 1;
          if (!pair.Holds(kVelocity)) moved.velocity = 1;
          if (!pair.Holds(kDisplacement)) moved.displacement = 1;
          const Derivation result = DerivePulse(pulse, moved, pair);
          EXPECT_TRUE(result.derived);
          EXPECT_FALSE(result.limited.Any());
          EXPECT_NEAR(pulse.peak, 40, 40e-5)
              << shape << static_cast<int>(first) << static_cast<int>(second);
          EXPECT_NEAR(pulse.duration, 6, 6e-5);
          EXPECT_NEAR(moved.velocity, motion.velocity, motion.velocity * 1e-5);
          EXPECT_NEAR(moved.displacement, motion.displacement, motion.displacement * 1e-5);
        }
      }
    }
  }
}

TEST(ShockKinematics, TheLastTwoBoxesTypedDefineThePulse) {
  EntryPair pair;
  pair.Typed(kDuration);
  pair.Typed(kVelocity);
  EXPECT_TRUE(pair.Holds(kVelocity) && pair.Holds(kDuration));
  // Typing in the same box again must not push out the other one, or the pair would hold velocity
  // twice and define nothing.
  pair.Typed(kVelocity);
  EXPECT_EQ(pair.previous, kDuration);
  pair.Typed(kPeak);
  EXPECT_EQ(pair.last, kPeak);
  EXPECT_EQ(pair.previous, kVelocity);

  // From the start, a velocity keeps the peak and changes the duration.
  ShockPulse pulse = Pulse(PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, 20, 11);
  // With the peak kept at 20, 62.48 / (14.2 * 2) = 2.2 gives 22 ms, and the displacement becomes 2
  // * 2.2 * 2.2 = 9.68.
  PulseMotion motion{.velocity = 62.48F};
  EntryPair typed;
  typed.Typed(kVelocity);
  DerivePulse(pulse, motion, typed);
  EXPECT_EQ(pulse.peak, 20);
  EXPECT_NEAR(pulse.duration, 22, 1e-4);
  EXPECT_NEAR(motion.displacement, 9.68, 1e-4);
}

TEST(ShockKinematics, DerivedPeakAndDurationKeepTheirLimits) {
  // So high a velocity within so small a displacement would take a peak of millions of g.
  PulseMotion motion{.velocity = 500, .displacement = 0.001F};
  ShockPulse pulse = Pulse(PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, 20, 11);
  Derivation result = DerivePulse(pulse, motion, {kVelocity, kDisplacement});
  EXPECT_TRUE(result.limited.peak);
  EXPECT_EQ(pulse.peak, kMostPeak);
  // The motion is then that of the pulse that is made.
  EXPECT_NEAR(motion.velocity, 14.2 * 150 * pulse.duration / 10, 1e-3);

  // At 1500 g this velocity would need far less than a thousandth of a millisecond. The duration
  // is raised to 0.4 ms, and the velocity then follows as 28 * 150 * 0.04 = 168.
  motion = {.velocity = 0.1F};
  pulse = Pulse(PulseShape::kTrapezoid, PrePostOpt::kMilStd810, 1500, 11);
  result = DerivePulse(pulse, motion, {kVelocity, kPeak});
  EXPECT_TRUE(result.limited.duration);
  EXPECT_FALSE(result.limited.peak);
  EXPECT_EQ(pulse.duration, 0.4F);
  EXPECT_NEAR(motion.velocity, 28.0 * 150 * 0.04, 1e-3);

  motion = {.displacement = 40};
  pulse = Pulse(PulseShape::kShockSpectrum, PrePostOpt::kBestShockResponse, 0.1F, 11);
  result = DerivePulse(pulse, motion, {kDisplacement, kPeak});
  EXPECT_FALSE(result.limited.Any());
  EXPECT_GT(pulse.duration, 1000);  // The frame shortens it.
}

TEST(ShockKinematics, NothingToGoByDerivesNothing) {
  const ShockPulse cases[] = {
      Pulse(PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, 0, 11),
      Pulse(PulseShape::kTriangle, PrePostOpt::kMilStd810, 20, 0),
      Pulse(PulseShape::kTriangle, PrePostOpt::kMilStd810, std::nanf(""), 11),
      Pulse(static_cast<PulseShape>(6), PrePostOpt::kBestShockResponse, 20, 11),
      Pulse(PulseShape::kTrapezoid, static_cast<PrePostOpt>(4), 20, 11),
  };
  // The loop takes a copy, as `DerivePulse` may write to the pulse. The duration is the part
  // compared afterwards, since a peak of NaN would not equal even itself.
  for (ShockPulse pulse : cases) {
    const ShockPulse before = pulse;
    PulseMotion motion{.velocity = 3, .displacement = 4};
    EXPECT_FALSE(DerivePulse(pulse, motion, EntryPair{}).derived);
    EXPECT_EQ(motion.velocity, 3);
    EXPECT_EQ(motion.displacement, 4);
    EXPECT_EQ(pulse.duration, before.duration);
  }
}

TEST(ShockKinematics, LoadedPulsesAreBroughtWithinTheLimitsOfTheBoxes) {
  const struct {
    ShockPulse pulse;
    float peak, duration;
    bool peak_limited, duration_limited;
  } cases[] = {
      {Pulse(PulseShape::kHalfSine, {}, 20, 11), 20, 11, false, false},
      {Pulse(PulseShape::kHalfSine, {}, 0, 0), 0.1F, 0.4F, true, true},
      {Pulse(PulseShape::kTriangle, {}, 2000, 0.3F), 1500, 0.4F, true, true},
      {Pulse(PulseShape::kShockSpectrum, {}, 20, 0.5F), 20, 1, false, true},
      {Pulse(PulseShape::kShockSpectrum, {}, std::nanf(""), INFINITY), 0.1F / 1.604F, 1, true,
       true},
      {Pulse(PulseShape::kTrapezoid, {}, INFINITY, 5000), 1500, 5000, true, false},
      {Pulse(PulseShape::kShockSpectrum, {}, 1000, 11), 1500 / 1.604F, 11, true, false},
      {Pulse(PulseShape::kShockSpectrum, {}, 900, 11), 900, 11, false, false},
  };
  // The limits of a shock spectrum apply to its response, 1.604 times the stored peak. Its highest
  // stored peak is thus 1500 / 1.604, about 935, so 1000 is cut and 900 stays. A duration has no
  // upper limit here, yet an infinite one falls back to the least, while an infinite peak goes to
  // the most.
  for (auto [pulse, peak, duration, peak_limited, duration_limited] : cases) {
    const PulseLimits limited = LimitPulse(pulse);
    EXPECT_FLOAT_EQ(pulse.peak, peak);
    EXPECT_EQ(pulse.duration, duration);
    EXPECT_EQ(limited.peak, peak_limited);
    EXPECT_EQ(limited.duration, duration_limited);
  }
}

TEST(ShockEntry, RangesOfTheBoxes) {
  const EntryRange peak = RangeOf(kPeak, Units::kEnglish, PulseShape::kHalfSine);
  EXPECT_EQ(peak.message, 8015);
  EXPECT_EQ(peak.Limit(2000), 1500);
  EXPECT_FLOAT_EQ(peak.Limit(0), 0.1F);
  // NaN compares false with both ends, so it needs its own way to the lower end.
  EXPECT_FLOAT_EQ(peak.Limit(std::nan("")), 0.1F);
  EXPECT_EQ(peak.Limit(30), 30);
  EXPECT_FLOAT_EQ(RangeOf(kDuration, Units::kEnglish, PulseShape::kHalfSine).Limit(0.3), 0.4F);
  EXPECT_EQ(RangeOf(kDuration, Units::kMetric, PulseShape::kShockSpectrum).Limit(0.3), 1);
  EXPECT_EQ(RangeOf(kDuration, Units::kEnglish, PulseShape::kTrapezoid).Limit(5000), 5000);
  EXPECT_EQ(RangeOf(kDuration, Units::kEnglish, PulseShape::kTrapezoid).message, 8018);
  EXPECT_EQ(RangeOf(kVelocity, Units::kEnglish, {}).Limit(501), 500);
  // The range is in the unit of the box, so the metric limit is a number of its own and not 500
  // converted.
  EXPECT_EQ(RangeOf(kVelocity, Units::kMetric, {}).Limit(16), 15);
  EXPECT_EQ(RangeOf(kVelocity, Units::kMetric, {}).message, 8017);
  EXPECT_FLOAT_EQ(RangeOf(kDisplacement, Units::kMetric, {}).Limit(0.01), 0.03F);
  EXPECT_EQ(RangeOf(kDisplacement, Units::kEnglish, {}).Limit(41), 40);
  EXPECT_EQ(RangeOf(kDisplacement, Units::kEnglish, {}).message, 8016);
}

TEST(ShockEntry, ShockSpectrumIsGivenByItsResponse) {
  EXPECT_FLOAT_EQ(PeakFromEntry(160.4, PulseShape::kShockSpectrum), 100);
  EXPECT_FLOAT_EQ(PeakFromEntry(160.4, PulseShape::kTrapezoid), 160.4F);
  ShockPulse pulse{.shape = PulseShape::kShockSpectrum, .peak = 100};
  // Showing multiplies by 1.6036, while an entry is divided by 1.604, so 160.4 typed is shown as
  // 160.36.
  EXPECT_NEAR(ShownPeak(pulse), 160.36, 1e-4);

  // The number in the box stays when the shape changes, and takes the new shape's meaning.
  const float spectrum = PeakForShape(100, PulseShape::kHalfSine, PulseShape::kShockSpectrum);
  EXPECT_NEAR(spectrum, 62.36, 0.005);
  EXPECT_NEAR(PeakForShape(spectrum, PulseShape::kShockSpectrum, PulseShape::kTriangle), 100, 1e-4);
  EXPECT_EQ(PeakForShape(spectrum, PulseShape::kShockSpectrum, PulseShape::kShockSpectrum),
            spectrum);
  EXPECT_EQ(PeakForShape(30, PulseShape::kHalfSine, PulseShape::kTrapezoid), 30);
}

TEST(ShockEntry, MetricBoxes) {
  EXPECT_NEAR(StoredVelocity(1, Units::kMetric), 39.3701, 1e-4);
  // The tolerance is tight enough to tell 39.37 inches to the metre from 39.3701.
  EXPECT_NEAR(ShownVelocity(39.37, Units::kMetric), 1, 1e-9);
  EXPECT_EQ(StoredVelocity(12, Units::kEnglish), 12);
  EXPECT_NEAR(StoredDisplacement(25.4, Units::kMetric), 1, 1e-12);
  EXPECT_NEAR(ShownDisplacement(2, Units::kMetric), 50.8, 1e-12);
  EXPECT_EQ(ShownDisplacement(2, Units::kEnglish), 2);
}

}  // namespace
}  // namespace quorvel
