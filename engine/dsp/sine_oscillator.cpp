#include "engine/dsp/sine_oscillator.h"

#include <complex>
#include <numbers>

namespace dravek {

void SineOscillator::SynthSine(std::span<Frame> output, SineDriveSettings settings) {
  constexpr double kTurn = 2 * std::numbers::pi;
  if (!std::isfinite(settings.SineFreq + settings.SineDrvL + settings.SineDrvR)) {
    settings = {.SineFreq = previous_.SineFreq, .OutClip = settings.OutClip};
  }

  const double step = settings.SineFreq * kTurn / kSineRate;
  const std::complex<double> rotation = std::polar(1.0, step);
  std::complex<double> phasor = std::polar(1.0, phase_);
  for (std::size_t i = 0; i < output.size(); ++i, phasor *= rotation) {
    const double wave = phasor.real();
    const double ramp = std::min(1.0, (i + 1.0) / kRampFrames);
    output[i] = {
        ToSample(wave * std::lerp(previous_.SineDrvL, settings.SineDrvL, ramp), settings.OutClip),
        ToSample(wave * std::lerp(previous_.SineDrvR, settings.SineDrvR, ramp), settings.OutClip)};
  }
  phase_ = std::fmod(phase_ + output.size() * step, kTurn);
  previous_ = settings;
}

}  // namespace dravek
