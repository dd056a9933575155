/*
 * Derives the frequency band over which control fades out, and the window of weights for it. A
 * cutoff, chosen or worked out from the pulse's duration, sets the band's edges; `ControlBandOf`
 * turns them into bins, and `FillControlWindow` writes weights that fall from 1 to 0 across them.
 */
#include "operator/shock/pulse/control_band.h"

#include <algorithm>
#include <cmath>

#include "operator/shock/pulse/kinematics.h"
#include "operator/shock/pulse/target.h"

namespace quorvel {
namespace {

constexpr float kHighestControl = 10000;  ///< Hz
constexpr double kBandBelowCutoff = 0.45;
constexpr float kBandOctaves = 8;  ///< The upper edge over the lower: three octaves.
constexpr double kPi = 3.1415926;

/// Bins of a frame of `frame_len` samples hold this many Hz.
double BinOf(double hz, int32_t frame_len) { return hz * frame_len / kShockRate; }

int32_t WholeBin(double hz, int32_t frame_len) {
  return static_cast<int32_t>(std::floor(BinOf(hz, frame_len)));
}

float CutoffOf(double choice, const ShockPulse& pulse) {
  return choice > 0 ? static_cast<float>(choice) : AutoCutoff(pulse);
}

}  // namespace

float AutoCutoff(const ShockPulse& pulse) {
  constexpr float kHzMs = 1600;
  constexpr float kSpectrumWidening = 14;
  const float least = LeastDuration(pulse.shape);
  const float duration = pulse.duration >= least ? pulse.duration : least;
  // An 11 ms pulse, if its shape allows one that short, gives 1600 / 11 = 145 Hz after rounding
  // down; a shock spectrum then gets 2030 Hz.
  const float cutoff = std::floor(kHzMs / duration);
  return pulse.shape == PulseShape::kShockSpectrum ? cutoff * kSpectrumWidening : cutoff;
}

float ChosenCutoff(double choice, const ShockPulse& pulse, int32_t frame_len) {
  const float cutoff = CutoffOf(choice, pulse);
  if (choice > 0 || pulse.shape != PulseShape::kShockSpectrum) return cutoff;
  return std::min(cutoff, static_cast<float>(frame_len / 2));
}

ControlBand ControlBandOf(double choice, const ShockPulse& pulse, int32_t frame_len) {
  ControlBand band;
  band.cutoff = std::min(CutoffOf(choice, pulse), kHighestControl);
  band.low = static_cast<float>(band.cutoff * kBandBelowCutoff);
  // A cutoff of 1000 Hz gives a band of 450 to 3600 Hz; at 10000 Hz the limit shortens it to 4500
  // to 10000.
  band.high = std::min(band.low * kBandOctaves, kHighestControl);
  band.low_bin = WholeBin(band.low, frame_len);
  band.high_bin = WholeBin(band.high, frame_len);
  band.max_bin = WholeBin(kHighestControl, frame_len);
  return band;
}

void FillControlWindow(const ControlBand& band, int32_t frame_len, std::span<float> window) {
  const auto n = static_cast<int32_t>(std::min<size_t>(std::max(frame_len, 0), window.size()));
  const auto at = [window](int32_t i) -> float& { return window[static_cast<size_t>(i)]; };
  // -1 stands for no bin at full weight, and keeps the clamp's limits in order when `n` is 0.
  const int32_t low_bin = std::clamp(band.low_bin, -1, n / 2 - 1);
  const int32_t high_bin = std::clamp(band.high_bin, low_bin, n / 2 - 1);

  for (int32_t i = 0; i <= low_bin; ++i) at(i) = 1;
  const double log_low = std::log(double{band.low});
  const double log_width = std::log(double{band.high}) - log_low;
  for (int32_t i = low_bin + 1; i <= high_bin; ++i) {
    const double hz = static_cast<double>(i) * kShockRate / n;
    // Half a cosine over the logarithm of frequency: from 450 to 3600 Hz the weight passes 0.5
    // near 1273 Hz, their geometric mean.
    at(i) = static_cast<float>((std::cos(kPi * (std::log(hz) - log_low) / log_width) + 1) * 0.5);
  }
  for (int32_t i = high_bin + 1; i <= n - high_bin - 2; ++i) at(i) = 0;
  // With `n` = 8 and `high_bin` = 2, bins 5, 6 and 7 copy 2, 1 and 0.
  for (int32_t i = std::max(n - high_bin - 1, n / 2); i < n; ++i) at(i) = at(n - 1 - i);
}

}  // namespace quorvel
