#pragma once

#include <cstdint>
#include <span>

#include "operator/common/test_program.h"

// Whether the control signal is quiet enough for the pulse: two silent pulses are sent, and the
// reference must stand well above what came back in the band around the reference's own peak.
//
// Spectra hold bin b as the pair (2b real, 2b + 1 imaginary): the reference's in g, the received
// ones in A/D counts. Both are compared after division by the transform's 32768. Spans are the
// caller's; a bin beyond a span counts as 0.

namespace quorvel {

/// The reference must be this many times the noise floor.
inline constexpr double kNoisePassRatio = 20;
/// A floor below this, as from a silent input, is taken as this.
inline constexpr double kLeastNoiseFloor = 1e-7;

/// The bins around the reference's peak in which the noise is measured.
struct NoiseBand {
  int32_t low = 0;   ///< 0.7 of the peak bin, rounded down.
  int32_t high = 0;  ///< 1.5 of it, rounded down.
};

/// The bin of the reference's largest magnitude among bins 1 to `last_bin`; the first of equal
/// ones. A reference that is zero everywhere peaks at bin 1.
int32_t TargetPeakBin(std::span<const float> target_spectrum, int32_t last_bin);

/// The highest bin that the peak is sought in: that of half the sampling rate.
constexpr int32_t PeakSearchEnd(int32_t frame_len) { return frame_len / 2; }

NoiseBand NoiseBandAround(int32_t peak_bin);

/// The sum over the band of the control signal's magnitude in g, as `control` makes it of the
/// two channels: one of them, their mean, or the larger.
double ControlNoiseSum(std::span<const float> received1, std::span<const float> received2,
                       ControlMode control, const NoiseBand& band);

/// The square root of the sum over the band of the reference's magnitude.
double TargetBandLevel(std::span<const float> target_spectrum, const NoiseBand& band);

/// The noise floor of two noise pulses' sums, never below `kLeastNoiseFloor`.
double NoiseFloorOf(double first_sum, double second_sum);

/// The reference stands at least `kNoisePassRatio` times above `floor`.
bool QuietEnough(double target_level, double floor);

}  // namespace quorvel
