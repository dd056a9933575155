/*
 * Judges whether the control input is quiet enough by comparing spectra inside one band. The
 * reference's peak bin sets that band, and both the noise sums and the reference's level must be
 * taken over the same one. The sums of two silent pulses are averaged into a floor, which the
 * reference's level is then divided by. Nothing is kept between calls.
 */
#include "operator/shock/analysis/noise_floor.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

/// The engine's transforms are unscaled; a frame's spectrum is compared after this division.
constexpr double kSpectrumScale = 32768;
constexpr double kBandBelowPeak = 0.7;
constexpr double kBandAbovePeak = 1.5;

double MagnitudeOf(std::span<const float> spectrum, int64_t bin) {
  const auto part = [&](int64_t i) -> double {
    return i >= 0 && static_cast<size_t>(i) < spectrum.size() ? spectrum[static_cast<size_t>(i)]
                                                              : 0.0;
  };
  return std::hypot(part(2 * bin), part(2 * bin + 1));
}

}  // namespace

int32_t TargetPeakBin(std::span<const float> target_spectrum, int32_t last_bin) {
  // Below any magnitude, so bin 1 is taken even when it is zero; with `last_bin` under 1 the
  // result stays 0.
  double largest = -1;
  int32_t peak = 0;
  for (int32_t i = 1; i <= last_bin; ++i) {
    const double magnitude = MagnitudeOf(target_spectrum, i);
    if (magnitude > largest) {
      largest = magnitude;
      peak = i;
    }
  }
  return peak;
}

NoiseBand NoiseBandAround(int32_t peak_bin) {
  // The casts truncate: peak bin 5 gives 3.5 and 7.5, so bins 3 to 7, both included.
  return {static_cast<int32_t>(kBandBelowPeak * peak_bin),
          static_cast<int32_t>(kBandAbovePeak * peak_bin)};
}

double ControlNoiseSum(std::span<const float> received1, std::span<const float> received2,
                       ControlMode control, const NoiseBand& band) {
  constexpr double kScale = kGPerCount / kSpectrumScale;
  double sum = 0;
  for (int32_t i = band.low; i <= band.high; ++i) {
    const double one = MagnitudeOf(received1, i) * kScale;
    const double two = MagnitudeOf(received2, i) * kScale;
    switch (control) {
      case ControlMode::kChannel1: sum += one; break;
      case ControlMode::kChannel2: sum += two; break;
      case ControlMode::kAverage: sum += (one + two) / 2; break;
      case ControlMode::kExtremal: sum += std::max(one, two); break;
      // Adds nothing, so the sum stays 0 and the floor ends at `kLeastNoiseFloor`.
      case ControlMode::kResonanceDwell: break;
    }
  }
  return sum;
}

double TargetBandLevel(std::span<const float> target_spectrum, const NoiseBand& band) {
  double sum = 0;
  for (int32_t i = band.low; i <= band.high; ++i) {
    sum += MagnitudeOf(target_spectrum, i) / kSpectrumScale;
  }
  return std::sqrt(sum);
}

double NoiseFloorOf(double first_sum, double second_sum) {
  return std::max((first_sum + second_sum) / 2, kLeastNoiseFloor);
}

bool QuietEnough(double target_level, double floor) {
  // The clamp keeps a zero floor from dividing by zero; the level must then still reach 20 × 1e-7
  // = 2e-6.
  return target_level / std::max(floor, kLeastNoiseFloor) >= kNoisePassRatio;
}

}  // namespace quorvel
