#include "operator/shock/analysis/response_spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quorvel {
namespace {

// Bands are worked in blocks of a fixed width, so that the compiler can keep a block's
// oscillators side by side in vector registers.
constexpr size_t kLanes = 16;
using Lanes = std::array<double, kLanes>;

/// A block of oscillators as a filter on the base acceleration, invariant to a ramp between
/// samples: r(i) = b0·a(i) + b1·a(i−1) + b2·a(i−2) + c1·r(i−1) − c2·r(i−2).
struct Block {
  Lanes b0{}, b1{}, b2{}, c1{}, c2{};
  Lanes r1{}, r2{}, peak{};
};

void SetOscillator(Block& block, size_t lane, double hz, double damping) {
  const double w = 2 * std::numbers::pi * hz / kShockRate;
  const double e = std::exp(-damping * w);
  const double k = w * std::sqrt(1 - damping * damping);
  const double c = e * std::cos(k);
  const double s = e * std::sin(k) / k;
  block.b0[lane] = 1 - s;
  block.b1[lane] = 2 * (s - c);
  block.b2[lane] = e * e - s;
  block.c1[lane] = 2 * c;
  block.c2[lane] = e * e;
}

void Step(Block& block, double a0, double a1, double a2) {
  for (size_t j = 0; j < kLanes; ++j) {
    const double r = block.b0[j] * a0 + block.b1[j] * a1 + block.b2[j] * a2 +
                     block.c1[j] * block.r1[j] - block.c2[j] * block.r2[j];
    block.r2[j] = block.r1[j];
    block.r1[j] = r;
    const double size = std::abs(r);
    block.peak[j] = block.peak[j] < size ? size : block.peak[j];
  }
}

/// The count that a channel's zero is taken from: the mean of its first three samples.
double ZeroOf(std::span<const float> channel) {
  return (SampleOf(channel, 0) + SampleOf(channel, 1) + SampleOf(channel, 2)) / 3;
}

}  // namespace

float SpectrumBands::Frequency(int band) const {
  return std::exp(static_cast<float>(band) * std::numbers::ln2_v<float> /
                  static_cast<float>(per_octave));
}

SpectrumBands BandsOf(ShockDomain domain) {
  switch (domain) {
    case ShockDomain::kThirdOctaveQ10:
      return {.per_octave = 3, .damping = 0.05, .first = 7, .last = 33};
    case ShockDomain::kTwelfthOctaveQ10:
      return {.per_octave = 12, .damping = 0.05, .first = 28, .last = 131};
    default: return {.per_octave = 12, .damping = 0.01, .first = 28, .last = 131};
  }
}

ResponseSpectrum ResponseSpectrumOf(std::span<const double> acceleration,
                                    const SpectrumBands& bands) {
  const size_t count = static_cast<size_t>(std::max(bands.Count(), 0));
  std::vector<Block> blocks((count + kLanes - 1) / kLanes);
  for (size_t n = 0; n < count; ++n) {
    SetOscillator(blocks[n / kLanes], n % kLanes,
                  bands.Frequency(bands.first + static_cast<int>(n)), bands.damping);
  }

  double a1 = 0;
  double a2 = 0;
  for (const double a0 : acceleration) {
    for (Block& block : blocks) Step(block, a0, a1, a2);
    a2 = a1;
    a1 = a0;
  }

  ResponseSpectrum spectrum{.bands = bands, .peaks = std::vector<double>(count)};
  for (size_t n = 0; n < count; ++n) spectrum.peaks[n] = blocks[n / kLanes].peak[n % kLanes];
  return spectrum;
}

ResponseSpectrum ProgrammedSpectrum(const ShockPulse& pulse, const SpectrumBands& bands) {
  // The curve the "Shock Spectrum" pulse was designed to: its knee, its plateau over the peak,
  // and the slope below the knee.
  constexpr double kKneeHzMs = 1050;
  constexpr double kPlateauOverPeak = 1.6036;
  constexpr double kSlope = 1.993156;

  const double knee = kKneeHzMs / pulse.duration;
  const double plateau = pulse.peak * kPlateauOverPeak;
  ResponseSpectrum spectrum{.bands = bands, .peaks = {}};
  for (int band = bands.first; band <= bands.last; ++band) {
    const double hz = bands.Frequency(band);
    spectrum.peaks.push_back(hz > knee ? plateau : plateau * std::pow(hz / knee, kSlope));
  }
  return spectrum;
}

std::vector<double> ResponseRecord(const PulseSeries& series, SpectrumSource source,
                                   ControlMode control, double samples) {
  const auto last = static_cast<long>(std::floor(std::max(samples, 0.0)));
  std::vector<double> record;
  record.reserve(static_cast<size_t>(last));
  const auto take = [&](auto count_at, double zero, double scale) {
    for (long i = 1; i <= last; ++i) record.push_back((count_at(i) - zero) * scale);
  };

  const auto first = [&](long i) { return SampleOf(series.channel1, i); };
  const auto second = [&](long i) { return SampleOf(series.channel2, i); };
  const double zero1 = ZeroOf(series.channel1);
  const double zero2 = ZeroOf(series.channel2);
  if (source == SpectrumSource::kChannel1) control = ControlMode::kChannel1;
  if (source == SpectrumSource::kChannel2) control = ControlMode::kChannel2;

  if (source == SpectrumSource::kReference) {
    take([&](long i) { return SampleOf(series.reference, i); }, 0, 1);
  } else if (control == ControlMode::kChannel1) {
    take(first, zero1, kGPerCount);
  } else if (control == ControlMode::kChannel2) {
    take(second, zero2, kGPerCount);
  } else if (control == ControlMode::kExtremal) {
    // The zero is that of the channel that is larger at the frame's start; each sample then comes
    // from the channel that is larger there, as the time history draws it.
    const bool second_at_start =
        std::abs(SampleOf(series.channel2, 0)) >= std::abs(SampleOf(series.channel1, 0));
    const auto larger = [&](long i) {
      return std::abs(second(i)) >= std::abs(first(i)) ? second(i) : first(i);
    };
    take(larger, second_at_start ? zero2 : zero1, kGPerCount);
  } else {
    take([&](long i) { return (first(i) + second(i)) / 2; }, (zero1 + zero2) / 2, kGPerCount);
  }
  return record;
}

double ResponseRecordSamples(const SegmentDurations& durations) {
  return (static_cast<double>(durations.pre_pulse) + durations.pulse + durations.post_pulse) *
         kShockSamplesPerMs;
}

ResponseSpectrum SourceSpectrum(const PulseSeries& series, SpectrumSource source,
                                ControlMode control, const ShockPulse& pulse,
                                const SegmentDurations& durations, ShockDomain domain) {
  const SpectrumBands bands = BandsOf(domain);
  if (source == SpectrumSource::kReference && pulse.shape == PulseShape::kShockSpectrum) {
    return ProgrammedSpectrum(pulse, bands);
  }
  return ResponseSpectrumOf(
      ResponseRecord(series, source, control, ResponseRecordSamples(durations)), bands);
}

}  // namespace quorvel
