#pragma once

#include <complex>
#include <span>

namespace dravek {

using Complex = std::complex<float>;

enum class Direction { kForward, kInverse };

/// Transforms a power-of-two number of points, at least 4, in place. Neither direction scales:
/// there and back multiplies by the number of points.
void Fft(std::span<Complex> points, Direction direction);

/// Puts a power-of-two number of points into bit-reversed order.
void BitReverse(std::span<Complex> points);

/// The unscaled forward transform of a real series, into a spectrum of the same length.
void SpectrumOf(std::span<const float> series, std::span<Complex> spectrum);

/// The real series that has this spectrum. Uses up the spectrum as working space.
void SeriesOf(std::span<Complex> spectrum, std::span<float> series);

}  // namespace dravek
