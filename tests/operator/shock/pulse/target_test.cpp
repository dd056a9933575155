/*
 * Synthesizes reference pulses into a frame and checks them from three sides: samples at the
 * indices that `SynthesizeTarget` returns, the width and height of the pulse, and the motion got
 * by integrating it. The later tests shorten pulses that are too long for a frame and try input
 * that makes no pulse. Times become indices at 44.1 samples per millisecond, rounded to the
 * nearest. Many expected values are fractions of the peak A and the duration D, so they hold for
 * other pulses of that shape and option too.
 */
#include "operator/shock/pulse/target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/operator/shock/pulse/motion.h"

namespace quorvel {
namespace {

constexpr PulseShape kClassical[] = {PulseShape::kHalfSine, PulseShape::kTerminalPeakSawtooth,
                                     PulseShape::kInitialPeakSawtooth, PulseShape::kTriangle,
                                     PulseShape::kTrapezoid};
constexpr PrePostOpt kOptions[] = {PrePostOpt::kBestShockResponse, PrePostOpt::kMinimumDisplacement,
                                   PrePostOpt::kMinimumDrivePower, PrePostOpt::kMilStd810};

ShockPulse Pulse(PulseShape shape, PrePostOpt option, float peak = 30, float duration = 11) {
  return {.shape = shape, .peak = peak, .duration = duration, .pre_post = option};
}

/// A long frame and one sample more, as the engine's view is laid out.
struct Frame {
  // The vector starts as zeros and belongs to one `Frame`, so a test that takes a new one for each
  // pulse sees nothing of the last.
  std::vector<float> samples = std::vector<float>(kLongFrameLen + 1);

  Target Synthesize(const ShockPulse& pulse, bool ramp_adjustments = true) {
    // On a missing target the failure is recorded and an empty `Target` is returned, so the caller
    // can go on without reading an empty optional.
    const std::optional<Target> target = SynthesizeTarget(pulse, samples, ramp_adjustments);
    EXPECT_TRUE(target.has_value());
    return target.value_or(Target{});
  }
  float At(int32_t i) const { return samples[static_cast<size_t>(i)]; }
  std::span<const float> Span() const { return samples; }
};

/// The samples where the series stands above the middle of its way from `base` to its peak.
int32_t WidthAtHalfRise(const Frame& frame, float base, float peak) {
  const float half = (base + peak) / 2;
  return static_cast<int32_t>(
      std::ranges::count_if(frame.samples, [&](float g) { return g > half; }));
}

TEST(ShockTarget, EachShapeReachesItsPeakAndLastsItsDuration) {
  // The width at half the rise tells the shapes apart: the sine is above it for two thirds of the
  // pulse, a sawtooth or triangle for half, the flat top for all of it.
  const struct {
    PulseShape shape;
    double width;
  } cases[] = {{PulseShape::kHalfSine, 2.0 / 3},
               {PulseShape::kTerminalPeakSawtooth, 0.5},
               {PulseShape::kInitialPeakSawtooth, 0.5},
               {PulseShape::kTriangle, 0.5},
               {PulseShape::kTrapezoid, 1}};
  constexpr float kPeak = 30, kMs = 11;
  // At 11 ms the pulse has 485.1 samples. A half sine is above half its height from 30 to 150
  // degrees, two thirds of that, so about 323 samples are expected, give or take 2.
  for (const auto& [shape, width] : cases) {
    for (const PrePostOpt option : kOptions) {
      Frame frame;
      const Target target = frame.Synthesize(Pulse(shape, option, kPeak, kMs));
      const bool ramp =
          option == PrePostOpt::kMinimumDisplacement || option == PrePostOpt::kMinimumDrivePower;
      // With these two options the pulse stands on a pre-pulse of -0.2 A, so its full height of A
      // ends at 0.8 A.
      const float peak = ramp ? 0.8F * kPeak : kPeak;
      // The Mil-Std-810 pulse rises from zero although its pre-pulse is negative, so the pre-pulse
      // level would put the half-way mark too low.
      const float base =
          option == PrePostOpt::kMilStd810 ? 0 : target.segments.amplitudes.pre_pulse;
      const float highest = *std::ranges::max_element(frame.samples);
      // A sharp peak can fall between two samples, hence the 0.3 percent.
      EXPECT_NEAR(highest, peak, peak * 0.003)
          << static_cast<int>(shape) << static_cast<int>(option);
      EXPECT_NEAR(WidthAtHalfRise(frame, base, peak), width * kMs * kShockSamplesPerMs, 2)
          << static_cast<int>(shape) << static_cast<int>(option);
      EXPECT_EQ(target.segments.durations.pulse, kMs);
    }
  }
}

TEST(ShockTarget, MilStdHalfSineChangesVelocityByTwoPeakTimesDurationOverPi) {
  Frame frame;
  const Target target = frame.Synthesize(Pulse(PulseShape::kHalfSine, PrePostOpt::kMilStd810));
  const double expected = 2 * 30 * motion::kInchesPerSecond2PerG * 0.011 / std::numbers::pi;
  EXPECT_NEAR(expected, 81.1, 0.05);
  // The integration covers the main pulse alone, since the pre- and post-pulses would cancel most
  // of this change.
  const motion::Motion main =
      motion::Integrate(frame.Span(), static_cast<size_t>(target.indices.pre_end),
                        static_cast<size_t>(target.indices.main_end));
  EXPECT_NEAR(main.end_velocity, expected, expected * 0.002);
}

TEST(ShockTarget, CompensatedReferencesEndAtRest) {
  // Relative to what the main pulse alone would change. The best-response sawtooths are balanced
  // less closely.
  for (const PulseShape shape : kClassical) {
    for (const PrePostOpt option : kOptions) {
      Frame frame;
      const Target target = frame.Synthesize(Pulse(shape, option));
      const auto pre_end = static_cast<size_t>(target.indices.pre_end);
      const auto main_end = static_cast<size_t>(target.indices.main_end);
      // The ratio makes the tolerance independent of the size of the pulse. It also needs a main
      // pulse whose own velocity change is not zero.
      const double main = motion::Integrate(frame.Span(), pre_end, main_end).end_velocity;
      const double whole = motion::Integrate(frame.Span()).end_velocity;
      const bool loose =
          option == PrePostOpt::kBestShockResponse &&
          (shape == PulseShape::kTerminalPeakSawtooth || shape == PulseShape::kInitialPeakSawtooth);
      EXPECT_LT(std::abs(whole / main), loose ? 0.07 : 0.015)
          << static_cast<int>(shape) << static_cast<int>(option);
    }
  }
}

TEST(ShockTarget, WorkedHalfSineOnTheLongFrame) {
  Frame frame;
  const Target target =
      frame.Synthesize(Pulse(PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, 20));
  EXPECT_FLOAT_EQ(target.segments.amplitudes.pre_pulse, -0.72F);
  EXPECT_FLOAT_EQ(target.segments.amplitudes.post_pulse, -0.72F);
  EXPECT_FLOAT_EQ(target.segments.durations.pre_pulse, 156.97F);
  EXPECT_FLOAT_EQ(target.segments.durations.post_pulse, 226.6F);
  // The indices round running sums, not single parts: 156.97 ms gives 6922.4, 11 ms more gives
  // 7407.5 just below the half, and 226.6 ms more gives 17400.5 just above it. Rounding the parts
  // first could move the later ones by a sample.
  EXPECT_EQ(target.indices.pre_end, 6922);
  EXPECT_EQ(target.indices.main_end, 7407);
  EXPECT_EQ(target.indices.length, 17401);
  EXPECT_FLOAT_EQ(frame.At(0), 0);
  EXPECT_FLOAT_EQ(frame.At(6922), -0.72F);
  EXPECT_NEAR(frame.At(7407), -0.72F, 1e-5);
  // `length` is the index of the first sample back at zero. The one before it still belongs to the
  // post-pulse.
  EXPECT_EQ(frame.At(17401), 0);
  EXPECT_LT(frame.At(17400), 0);
  EXPECT_TRUE(std::all_of(frame.samples.begin() + 17401, frame.samples.end(),
                          [](float g) { return g == 0; }));
}

TEST(ShockTarget, RampEndsOfEachOption) {
  const float a = 30, d = 11;
  {
    SCOPED_TRACE("Mil-Std-810: quiet start, hold, steeper last 0.3 D, and a held post-pulse");
    Frame frame;
    const Target t = frame.Synthesize(Pulse(PulseShape::kTriangle, PrePostOpt::kMilStd810, a, d));
    for (int32_t i = 0; i <= 5; ++i) EXPECT_EQ(frame.At(i), 0);
    EXPECT_FLOAT_EQ(frame.At(6), -0.048F * a);
    EXPECT_NEAR(frame.At(t.indices.pre_end), -0.146 * a, 1e-5);
    const double samples = d * kShockSamplesPerMs;
    // With 485.1 samples in D, the held part runs from 98 to 231 samples after the main pulse, at
    // -0.25 * 30 = -7.5 g.
    for (auto i = static_cast<int32_t>(t.indices.main_end + 0.2 * samples + 1);
         i <= t.indices.main_end + 0.477 * samples; ++i) {
      ASSERT_FLOAT_EQ(frame.At(i), -0.25F * a) << i;
    }
    EXPECT_EQ(frame.At(t.indices.length), 0);
  }
  {
    SCOPED_TRACE("Terminal-peak sawtooth drops back in one more sample");
    Frame frame;
    const Target t = frame.Synthesize(
        Pulse(PulseShape::kTerminalPeakSawtooth, PrePostOpt::kMinimumDisplacement));
    // The extra sample lets the peak of 24 g stand at its own place, with the return to -6 g in
    // the next one. Without it one of the two would be lost.
    EXPECT_EQ(t.indices.main_end,
              SampleAt((t.segments.durations.pre_pulse + d) * kShockSamplesPerMs) + 1);
    EXPECT_FLOAT_EQ(frame.At(t.indices.main_end), -0.2F * a);
    EXPECT_NEAR(frame.At(t.indices.main_end - 1), 0.8 * a, 0.1);
  }
  for (const PulseShape shape : kClassical) {
    SCOPED_TRACE("Minimum Drive Power: no post-pulse, and nothing negative late in the pulse");
    Frame frame;
    const Target t = frame.Synthesize(Pulse(shape, PrePostOpt::kMinimumDrivePower));
    // With no post-pulse the reference ends with the main pulse, so its length is the pre-pulse
    // and D together.
    EXPECT_EQ(t.indices.length,
              SampleAt((t.segments.durations.pre_pulse + d) * kShockSamplesPerMs));
    EXPECT_TRUE(std::all_of(frame.samples.begin() + t.indices.length + 1, frame.samples.end(),
                            [](float g) { return g == 0; }));
    // From just past the middle of the main pulse on, the series may not dip below zero, although
    // the pulse stands on -0.2 A.
    const int32_t half = (t.indices.pre_end + t.indices.main_end) / 2 + 1;
    EXPECT_TRUE(std::all_of(frame.samples.begin() + half, frame.samples.end(),
                            [](float g) { return g >= 0; }));

    // The time history shows the pulse without that, when its pre- and post-pulses are hidden:
    // each shape then ends on the pre-pulse level, and the sawtooth at its peak.
    Frame plain;
    // The false turns the ramp adjustments off. The indices of the adjusted pulse still serve to
    // find the end.
    plain.Synthesize(Pulse(shape, PrePostOpt::kMinimumDrivePower), false);
    const bool at_peak = shape == PulseShape::kTerminalPeakSawtooth;
    EXPECT_NEAR(plain.At(t.indices.length), at_peak ? 0.8 * a : -0.2 * a, 0.01);
    EXPECT_EQ(plain.At(t.indices.length + 1), 0);
  }
}

TEST(ShockTarget, ShockSpectrumPulse) {
  Frame frame;
  const float a = 10, d = 10;
  const Target t =
      frame.Synthesize(Pulse(PulseShape::kShockSpectrum, PrePostOpt::kMilStd810, a, d));
  // The whole reference takes 20 ms, twice D, which is 882 samples.
  EXPECT_EQ(t.indices.length, 882);
  // The pre-pulse goes down to -A / 2.8, and the next sample already stands at about 0.7 A.
  EXPECT_FLOAT_EQ(t.segments.amplitudes.pre_pulse, -3.57143F);
  EXPECT_EQ(t.segments.amplitudes.post_pulse, 0);
  EXPECT_FLOAT_EQ(frame.At(t.indices.pre_end), -3.57143F);
  EXPECT_NEAR(frame.At(t.indices.pre_end + 1), 0.704 * a, 0.01 * a);
  const auto largest =
      std::ranges::max_element(frame.samples, {}, [](float g) { return std::abs(g); });
  EXPECT_NEAR(*largest, 1.0002 * a, 0.001 * a);
  // The place of the peak as a fraction of the main pulse, about a fifth of the way in.
  const double x = double(largest - frame.samples.begin() - t.indices.pre_end) /
                   (t.indices.main_end - t.indices.pre_end);
  EXPECT_NEAR(x, 0.206, 0.01);
  EXPECT_NEAR(frame.At(t.indices.main_end), -0.517 * a, 0.01 * a);
  EXPECT_EQ(frame.At(t.indices.main_end + 1), 0);
}

TEST(ShockTarget, TooLongForItsFrameIsShortenedToTheFramesTotal) {
  // A triangle with minimum displacement is four durations long in all.
  const ShockPulse exact = Pulse(PulseShape::kTriangle, PrePostOpt::kMinimumDisplacement, 10, 250);
  // Four times 250 is 1000 ms, just what the long frame allows. The short one allows 500 ms and
  // shortens to a total of 490, so D becomes 490 / 4 = 122.5.
  EXPECT_FALSE(ShortenedDuration(exact, true));
  EXPECT_EQ(ShortenedDuration(exact, false), 122.5F);
  EXPECT_FALSE(ShortenedDuration(
      Pulse(PulseShape::kTriangle, PrePostOpt::kMinimumDisplacement, 10, 125), false));
  ShockPulse longer = Pulse(PulseShape::kTriangle, PrePostOpt::kMinimumDisplacement, 10, 250.1F);
  // Just over the limit, the total drops to 990 ms and not to 1000, which gives 990 / 4 = 247.5.
  EXPECT_FLOAT_EQ(ShortenedDuration(longer, true).value_or(0), 247.5F);
  EXPECT_EQ(FrameLimitOf(true).message, 8011);
  EXPECT_EQ(FrameLimitOf(false).message, 8012);

  for (const PulseShape shape : kClassical) {
    for (const PrePostOpt option : kOptions) {
      ShockPulse pulse = Pulse(shape, option, 10, 600);
      // If no shortening were reported, the duration would become 0 and `Synthesize` would fail
      // below.
      pulse.duration = ShortenedDuration(pulse, true).value_or(0);
      // A shortened pulse must fit at the first attempt, or a second pass would shorten it again.
      EXPECT_FALSE(ShortenedDuration(pulse, true));
      Frame frame;
      const Target t = frame.Synthesize(pulse);
      EXPECT_NEAR(t.segments.durations.Total(), 990, 0.01);
      EXPECT_LT(t.indices.main_end, kLongFrameLen);
      EXPECT_LT(t.indices.length, kLongFrameLen);
    }
  }
}

TEST(ShockTarget, PrePulsesLongerThanSixteenBitsOfSamples) {
  Frame frame;
  const float a = 10;
  const Target t =
      frame.Synthesize(Pulse(PulseShape::kTrapezoid, PrePostOpt::kMinimumDrivePower, a, 100));
  EXPECT_FALSE(ShortenedDuration(
      Pulse(PulseShape::kTrapezoid, PrePostOpt::kMinimumDrivePower, a, 100), true));
  // The pre-pulse lasts 8 D, 800 ms or 35280 samples, which is beyond the 32767 that a signed
  // 16-bit index can hold. The main pulse adds 4410.
  EXPECT_EQ(t.indices.pre_end, 35280);
  EXPECT_EQ(t.indices.main_end, 39690);
  EXPECT_FLOAT_EQ(frame.At(35280), -0.2F * a);
  EXPECT_LT(frame.At(17640), 0);
  EXPECT_FLOAT_EQ(frame.At(35281), 0.8F * a);
  EXPECT_FLOAT_EQ(frame.At(39689), 0.8F * a);
  EXPECT_EQ(frame.At(39690), 0);

  // Only as long as the frame: what does not fit is left out, and nothing beyond is touched.
  std::vector<float> bounded(kShortFrameLen + 2, 7.0F);
  SynthesizeTarget(Pulse(PulseShape::kTrapezoid, PrePostOpt::kMinimumDrivePower, a, 100),
                   std::span(bounded).first(kShortFrameLen));
  EXPECT_EQ(bounded[kShortFrameLen], 7.0F);
  // The short frame ends at sample 32768, while the pre-pulse is still under way, so its last
  // sample is negative and not zero.
  EXPECT_LT(bounded[kShortFrameLen - 1], 0);
}

TEST(ShockTarget, NoPulseFromADurationOrPeakThatIsNone) {
  const float nan = std::nanf("");
  const ShockPulse nothing[] = {
      Pulse(PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, 30, 0),
      Pulse(PulseShape::kTriangle, PrePostOpt::kMilStd810, 30, -4),
      Pulse(PulseShape::kShockSpectrum, PrePostOpt::kBestShockResponse, 30, nan),
      Pulse(PulseShape::kTrapezoid, PrePostOpt::kMinimumDrivePower, 0, 11),
      Pulse(PulseShape::kHalfSine, PrePostOpt::kMilStd810, nan, 11),
      Pulse(static_cast<PulseShape>(9), PrePostOpt::kBestShockResponse),
      Pulse(PulseShape::kHalfSine, static_cast<PrePostOpt>(7)),
  };
  for (const ShockPulse& pulse : nothing) {
    // The 3s show that the frame is cleared even when no pulse is made, so an old reference cannot
    // remain in it.
    std::vector<float> frame(kShortFrameLen + 1, 3.0F);
    EXPECT_FALSE(SynthesizeTarget(pulse, frame));
    EXPECT_TRUE(std::ranges::all_of(frame, [](float g) { return g == 0; }));
    // Whether a duration is offered for such a pulse is left open. If one is, it must be a finite
    // number.
    if (const auto shortened = ShortenedDuration(pulse, false)) {
      EXPECT_TRUE(std::isfinite(*shortened));
    }
  }
  // Far below the least duration every part is a sample or none, and every sample a number.
  for (const PulseShape shape : kClassical) {
    for (const PrePostOpt option : kOptions) {
      Frame frame;
      // A duration of 0.001 ms is 0.04 of a sample, so parts can start and end on the same index.
      // A slope divided by that count would give infinity or NaN.
      frame.Synthesize(Pulse(shape, option, 30, 0.001F));
      EXPECT_TRUE(std::ranges::all_of(frame.samples, [](float g) { return std::isfinite(g); }));
    }
  }
}

}  // namespace
}  // namespace quorvel
