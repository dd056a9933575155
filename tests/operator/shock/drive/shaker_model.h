#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/dsp/fft.h"

// What the loop models share: the engine's transforms, and a shaker that is flat, or has a
// resonance of Q 10 at 1000 Hz, inside the control band of a 2000 Hz cutoff.

namespace quorvel {

/// The engine's transform of a series, as (real, imaginary) pairs.
inline std::vector<float> SpectrumOf(std::span<const float> series) {
  std::vector<dravek::Complex> spectrum(series.size());
  dravek::SpectrumOf(series, spectrum);
  std::vector<float> pairs(2 * spectrum.size());
  for (size_t i = 0; i < spectrum.size(); ++i) {
    pairs[2 * i] = spectrum[i].real();
    pairs[2 * i + 1] = spectrum[i].imag();
  }
  return pairs;
}

/// And back.
inline std::vector<float> SeriesOf(const std::vector<float>& pairs) {
  std::vector<dravek::Complex> spectrum(pairs.size() / 2);
  for (size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = {pairs[2 * i], pairs[2 * i + 1]};
  std::vector<float> series(spectrum.size());
  dravek::SeriesOf(spectrum, series);
  return series;
}

inline constexpr double kModelResonanceHz = 1000;
inline constexpr double kModelQ = 10;

/// The table's motion for `drive`, in the drive's own units: the drive itself on a flat shaker.
inline std::vector<float> ShakenBy(const std::vector<float>& drive, bool resonant) {
  constexpr double kRate = 44100;
  const auto frame = static_cast<int32_t>(drive.size());
  std::vector<dravek::Complex> spectrum(frame);
  dravek::SpectrumOf(drive, spectrum);
  for (int32_t i = 1; resonant && i <= frame / 2; ++i) {
    const double f = std::min(i, frame - i) * kRate / frame;
    const double r = f / kModelResonanceHz;
    const std::complex<double> h = 1.0 / std::complex<double>(1 - r * r, r / kModelQ);
    spectrum[i] *= dravek::Complex(h);
    if (i < frame / 2) spectrum[frame - i] *= dravek::Complex(std::conj(h));
  }
  std::vector<float> motion(frame);
  dravek::SeriesOf(spectrum, motion);
  return motion;
}

}  // namespace quorvel
