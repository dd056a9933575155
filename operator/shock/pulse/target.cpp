#include "operator/shock/pulse/target.h"

#include <algorithm>
#include <cmath>

#include "operator/common/entry_limits.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

// The constants of the shapes are multiples of this value, so it stays as it is.
constexpr double kPi = 3.1415926;

constexpr int kShapes = 5;  ///< Those with a choice of pre- and post-pulse.

struct DurationFactors {
  double pre_pulse;
  double post_pulse;
};

/// By shape, then by option. The Mil-Std-810 pre-pulse is 0.3 of the duration more than its
/// factor here: its last 0.3 is the steeper ramp.
constexpr std::array<std::array<DurationFactors, 4>, kShapes> kDurations{{
    {{{14.27, 20.6}, {1.76, 2.618}, {4.44, 0}, {3.155, 2.5127}}},
    {{{17.15, 24.3}, {0.939, 2.08}, {3, 0}, {2.21, 2.01}}},
    {{{19.5, 26.6}, {1.47, 1.5}, {3.2, 0}, {2.81, 2.484}}},
    {{{18.35, 26.2}, {1.2, 1.8}, {3.1, 0}, {2.533, 2.54}}},
    {{{8.7, 12.25}, {3.315, 4.68}, {8, 0}, {5.15, 4.55}}},
}};

/// The level of the pre- and post-pulse that best balances each main pulse, per g of peak.
constexpr std::array<double, kShapes> kBalancingLevel{-0.036, -0.0245, -0.02, -0.022, -0.095};

constexpr double kMilStdSteepening = 0.3;   ///< Of the duration, at the end of the pre-pulse.
constexpr double kMilStdHold = -0.048;      ///< Of the peak.
constexpr double kMilStdStep = -0.098;      ///< Of the peak: from the hold to -0.146.
constexpr int32_t kMilStdQuietSamples = 6;  ///< At the start of the pre-pulse.

struct MilStdPostPulse {
  double rise;  ///< Of the duration: the end of the ramp into the hold.
  double hold;  ///< Of the duration: the end of the hold.
};
constexpr std::array<MilStdPostPulse, kShapes> kMilStdPost{
    {{0.1818, 1.1}, {0.1818, 1.1}, {0.2, 0.423}, {0.2, 0.477}, {0.2, 1.46}}};

// The shock spectrum pulse: a pre-pulse as long as the main pulse, and no post-pulse.
constexpr double kSpectrumPrePulse = -0.357143;
constexpr float kSpectrumPostPulse = 0.00001F;  ///< ms
constexpr double kSpectrumScale = 1.746;

struct SpectrumTerm {
  double from, to;  ///< Of the main pulse, both ends excluded.
  double weight;
  double frequency;  ///< rad over the main pulse
};
constexpr std::array<SpectrumTerm, 10> kSpectrumTerms{{
    {0.3, 0.7, 0.5, 12.5663704},
    {0.25, 0.75, -0.5, 25.1327408},
    {0.28, 0.78, 0.1, 34.5575186},
    {0.2, 0.8, -0.3, 50.2654816},
    {0.43, 0.63, -0.3, 69.1150372},
    {0.1, 0.7, 0.2, 100.5309632},
    {0.4, 0.6, 0.4, 141.371667},
    {0.6, 0.9, 0.3, 201.0619264},
    {0.47, 0.57, -0.4, 282.743334},
    {0.25, 0.45, -0.5, 402.1238528},
}};

bool IsClassical(PulseShape shape) {
  return shape >= PulseShape::kHalfSine && shape <= PulseShape::kTrapezoid;
}

bool IsKnown(const ShockPulse& pulse) {
  if (pulse.shape == PulseShape::kShockSpectrum) return true;
  return IsClassical(pulse.shape) && pulse.pre_post >= PrePostOpt::kBestShockResponse &&
         pulse.pre_post <= PrePostOpt::kMilStd810;
}

int ShapeIndex(PulseShape shape) { return static_cast<int>(shape); }

SegmentAmplitudes AmplitudesOf(const ShockPulse& pulse) {
  const double peak = pulse.peak;
  const auto of_peak = [peak](double pre, double main, double post) {
    return SegmentAmplitudes{static_cast<float>(pre * peak), static_cast<float>(main * peak),
                             static_cast<float>(post * peak)};
  };
  if (pulse.shape == PulseShape::kShockSpectrum) return of_peak(kSpectrumPrePulse, 1, 0);
  switch (pulse.pre_post) {
    case PrePostOpt::kBestShockResponse: {
      const double level = kBalancingLevel[ShapeIndex(pulse.shape)];
      return of_peak(level, 1, level);
    }
    case PrePostOpt::kMinimumDisplacement:
    case PrePostOpt::kMinimumDrivePower: return of_peak(-0.2, 0.8, -0.2);
    case PrePostOpt::kMilStd810:
      return of_peak(-0.146, 1, pulse.shape == PulseShape::kHalfSine ? -0.2667 : -0.25);
  }
  return {};
}

SegmentDurations DurationsOf(const ShockPulse& pulse) {
  const float duration = pulse.duration;
  if (pulse.shape == PulseShape::kShockSpectrum) {
    return {.pre_pulse = duration, .pulse = duration, .post_pulse = kSpectrumPostPulse};
  }
  const DurationFactors factors =
      kDurations[ShapeIndex(pulse.shape)][static_cast<int>(pulse.pre_post)];
  const double pre_pulse = pulse.pre_post == PrePostOpt::kMilStd810
                               ? kMilStdSteepening * duration + factors.pre_pulse * duration
                               : factors.pre_pulse * duration;
  return {.pre_pulse = static_cast<float>(pre_pulse),
          .pulse = duration,
          .post_pulse = static_cast<float>(factors.post_pulse * duration)};
}

/// Of a part of a pulse that may have no samples at all.
double Ratio(double part, double whole) { return whole == 0 ? 0 : part / whole; }

/// Writes one reference into a span, and reads back what it wrote, as single precision.
class Series {
 public:
  explicit Series(std::span<float> samples) : samples_(samples) {}

  /// The last index that a loop need visit when it is to run to `end`.
  int32_t Through(double end) const {
    const double last = std::min(std::floor(end), static_cast<double>(samples_.size()) - 1);
    return static_cast<int32_t>(std::max(last, -1.0));
  }

  void Put(int32_t i, double value) {
    if (i >= 0 && static_cast<size_t>(i) < samples_.size()) {
      samples_[static_cast<size_t>(i)] = static_cast<float>(value);
    }
  }
  double At(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < samples_.size() ? samples_[static_cast<size_t>(i)]
                                                              : 0;
  }

 private:
  std::span<float> samples_;
};

void WritePrePulse(Series& series, const ShockPulse& pulse, const SegmentAmplitudes& level,
                   int32_t pre_end) {
  if (pulse.shape != PulseShape::kShockSpectrum && pulse.pre_post == PrePostOpt::kMilStd810) {
    const int32_t steepening =
        SampleAt(pre_end - kMilStdSteepening * pulse.duration * kShockSamplesPerMs);
    const double peak = level.pulse;
    // The first samples stay at zero.
    for (int32_t i = kMilStdQuietSamples; i <= series.Through(steepening); ++i) {
      series.Put(i, kMilStdHold * peak);
    }
    const double held = series.At(steepening);
    const int32_t first = std::max(steepening + 1, kMilStdQuietSamples);
    for (int32_t i = first; i <= series.Through(pre_end); ++i) {
      series.Put(i, held + kMilStdStep * peak * Ratio(i - steepening, pre_end - steepening));
    }
    return;
  }
  for (int32_t i = 0; i <= series.Through(pre_end); ++i) {
    series.Put(i, level.pre_pulse * Ratio(i, pre_end));
  }
}

void WriteSpectrumPulse(Series& series, const SegmentAmplitudes& level, int32_t pre_end,
                        int32_t main_end) {
  const double scale = level.pulse / kSpectrumScale;
  for (int32_t i = pre_end + 1; i <= series.Through(main_end); ++i) {
    const double x = Ratio(i - pre_end, main_end - pre_end);
    // Each term is added to the stored sample, as the reference has always been made.
    float y = static_cast<float>(1.3 * scale * std::sin(2.748893525 * x + 1.57));
    y = static_cast<float>(y + 0.3 * scale * std::sin(7.8539815 * x + 0.1014) -
                           scale * std::sin(0.1014) * (1 - x));
    for (const SpectrumTerm& term : kSpectrumTerms) {
      if (term.from < x && x < term.to) {
        y = static_cast<float>(y + term.weight * scale * std::sin(term.frequency * x));
      }
    }
    series.Put(i, y);
  }
}

/// Gives the main pulse's last sample, which a sawtooth's drop moves one on.
int32_t WriteMainPulse(Series& series, const ShockPulse& pulse, const SegmentAmplitudes& level,
                       int32_t pre_end, int32_t main_end, bool ramp_adjustments) {
  const bool mil_std = pulse.pre_post == PrePostOpt::kMilStd810;
  // With the Mil-Std-810 ramp the main pulse starts from zero, else from the pre-pulse level.
  const double base = mil_std ? 0 : level.pre_pulse;
  const double rise = level.pulse - base;
  const auto main_x = [&](int32_t i) { return Ratio(i - pre_end, main_end - pre_end); };

  switch (pulse.shape) {
    case PulseShape::kHalfSine:
      for (int32_t i = pre_end + 1; i <= series.Through(main_end); ++i) {
        series.Put(i, base + rise * std::sin(kPi * main_x(i)));
      }
      return main_end;
    case PulseShape::kTerminalPeakSawtooth:
      for (int32_t i = pre_end + 1; i <= series.Through(main_end); ++i) {
        series.Put(i, base + rise * main_x(i));
      }
      // Without the Mil-Std ramp it drops back to the level in one more sample.
      if (mil_std || (!ramp_adjustments && pulse.pre_post == PrePostOpt::kMinimumDrivePower)) {
        return main_end;
      }
      series.Put(main_end + 1, level.pre_pulse);
      return main_end + 1;
    case PulseShape::kInitialPeakSawtooth:
      // Without the Mil-Std ramp the peak replaces the last sample of the pre-pulse.
      for (int32_t i = mil_std ? pre_end + 1 : pre_end; i <= series.Through(main_end); ++i) {
        series.Put(i, base + rise * (1 - main_x(i)));
      }
      return main_end;
    case PulseShape::kTriangle: {
      const int32_t apex =
          SampleAt((pulse.duration / 2 + DurationsOf(pulse).pre_pulse) * kShockSamplesPerMs);
      for (int32_t i = pre_end + 1; i <= series.Through(apex); ++i) {
        series.Put(i, base + rise * Ratio(i - pre_end, apex - pre_end));
      }
      for (int32_t i = std::max(apex, pre_end) + 1; i <= series.Through(main_end); ++i) {
        series.Put(i, base + rise * (1 - Ratio(i - apex, main_end - apex)));
      }
      return main_end;
    }
    case PulseShape::kTrapezoid:
      // Flat from its first sample; without the Mil-Std ramp its last one is back on the level.
      for (int32_t i = pre_end + 1; i <= series.Through(main_end); ++i) series.Put(i, level.pulse);
      if (!mil_std) series.Put(main_end, level.pre_pulse);
      return main_end;
    case PulseShape::kShockSpectrum:
      WriteSpectrumPulse(series, level, pre_end, main_end);
      return main_end;
  }
  return main_end;
}

void WritePostPulse(Series& series, const ShockPulse& pulse, const SegmentAmplitudes& level,
                    int32_t pre_end, int32_t main_end, int32_t length, bool ramp_adjustments) {
  if (pulse.shape == PulseShape::kShockSpectrum) return;
  switch (pulse.pre_post) {
    case PrePostOpt::kBestShockResponse:
    case PrePostOpt::kMinimumDisplacement: {
      const double from = series.At(main_end);
      for (int32_t i = main_end + 1; i <= series.Through(length); ++i) {
        series.Put(i, from * (1 - Ratio(i - main_end, length - main_end)));
      }
      return;
    }
    case PrePostOpt::kMinimumDrivePower: {
      if (!ramp_adjustments) return;
      // No post-pulse: the second half of the main pulse is kept from going negative instead.
      const auto half = static_cast<int32_t>(std::floor((main_end - pre_end) / 2.0 + pre_end));
      for (int32_t i = std::max(half, 0); i <= series.Through(main_end); ++i) {
        if (series.At(i) < 0) series.Put(i, 0);
      }
      return;
    }
    case PrePostOpt::kMilStd810: {
      const MilStdPostPulse post = kMilStdPost[ShapeIndex(pulse.shape)];
      const double samples = pulse.duration * kShockSamplesPerMs;
      const double rise_end = post.rise * samples;
      const double hold_end = post.hold * samples;
      const double amplitude = level.post_pulse;
      int32_t i = main_end + 1;
      for (; i <= series.Through(main_end + rise_end); ++i) {
        series.Put(i, amplitude * Ratio(i - main_end, rise_end));
      }
      for (; i <= series.Through(main_end + hold_end); ++i) series.Put(i, amplitude);
      for (; i <= series.Through(length); ++i) {
        series.Put(
            i, amplitude * (1 - Ratio((i - main_end) - hold_end, (length - main_end) - hold_end)));
      }
      return;
    }
  }
}

}  // namespace

int32_t SampleAt(double milliseconds) { return text::ToInt32(milliseconds); }

std::optional<Segments> SegmentsOf(const ShockPulse& pulse) {
  if (!IsKnown(pulse)) return std::nullopt;
  return Segments{AmplitudesOf(pulse), DurationsOf(pulse)};
}

FrameLimit FrameLimitOf(bool long_frame) {
  if (long_frame) return {.most = kLongestReference, .shortened = 990, .message = 8011};
  return {.most = 500, .shortened = 490, .message = 8012};
}

std::optional<float> ShortenedDuration(const ShockPulse& pulse, bool long_frame) {
  const std::optional<Segments> segments = SegmentsOf(pulse);
  if (!segments) return std::nullopt;
  const SegmentDurations& d = segments->durations;
  const float total = d.pulse + d.pre_pulse + d.post_pulse;
  const FrameLimit limit = FrameLimitOf(long_frame);
  if (!(total > limit.most)) return std::nullopt;
  return static_cast<float>(double{pulse.duration} * limit.shortened / total);
}

std::optional<Target> SynthesizeTarget(const ShockPulse& pulse, std::span<float> target,
                                       bool ramp_adjustments) {
  std::ranges::fill(target, 0.0F);
  const std::optional<Segments> segments = SegmentsOf(pulse);
  if (!segments || !(pulse.duration > 0) || !std::isfinite(pulse.duration) || !(pulse.peak > 0) ||
      !std::isfinite(pulse.peak)) {
    return std::nullopt;
  }
  const SegmentDurations& d = segments->durations;
  const SegmentAmplitudes& level = segments->amplitudes;
  TargetIndices indices{
      .pre_end = SampleAt(d.pre_pulse * kShockSamplesPerMs),
      .main_end = SampleAt((d.pulse + d.pre_pulse) * kShockSamplesPerMs),
      .length = SampleAt((d.pulse + d.pre_pulse + d.post_pulse) * kShockSamplesPerMs),
  };

  Series series(target);
  WritePrePulse(series, pulse, level, indices.pre_end);
  indices.main_end =
      WriteMainPulse(series, pulse, level, indices.pre_end, indices.main_end, ramp_adjustments);
  WritePostPulse(series, pulse, level, indices.pre_end, indices.main_end, indices.length,
                 ramp_adjustments);
  return Target{*segments, indices};
}

}  // namespace quorvel
