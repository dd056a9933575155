#pragma once

#include <span>
#include <vector>

#include "engine/dsp/fft.h"
#include "engine/dsp/shock_pattern.h"

namespace dravek {

struct PulseSettings {
  PerChannel<float> calibration = {1, 1};
  /// The sample from which the series is tapered off for its spectrum; the series itself keeps the
  /// whole frame. Negative: the same, without smoothing.
  int endPostPulse = 0;
  /// Learn the noise from this pulse, instead of subtracting what was learnt before.
  bool learn_noise = false;
};

/// Cuts the response to a pulse out of a recording and corrects it for the measuring path.
class ShockReceiver {
 public:
  explicit ShockReceiver(std::size_t fft_size);

  /// The response of the measuring path, by which each spectrum is divided. It starts as unity.
  std::span<Complex> xferFunction() { return xferFunction_; }

  /// False when the result is not finite, as when `xferFunction` has a line of zero.
  [[nodiscard]] bool Receive(const Recording& recording, std::size_t pulse_start,
                             const PulseSettings& settings);

  std::span<const float> Series(std::size_t channel) const { return channels_[channel].series; }
  std::span<const Complex> Spectrum(std::size_t channel) const {
    return channels_[channel].spectrum;
  }

 private:
  struct Channel {
    explicit Channel(std::size_t size) : series(size), noise(size), spectrum(size) {}

    std::vector<float> series;
    std::vector<float> noise;
    std::vector<Complex> spectrum;
  };

  /// The spectrum from the series tapered off from `taper_start`; the series whole.
  void Deconvolve(Channel& channel, std::size_t taper_start);

  PerChannel<Channel> channels_;
  std::vector<Complex> xferFunction_;
  std::vector<Complex> workbuff_;
  std::vector<float> tapered_;
};

}  // namespace dravek
