#include "engine/dsp/fft.h"

#include <algorithm>
#include <array>
#include <numbers>

namespace dravek {
namespace {

using Wide = std::complex<double>;

// The standard library's product also sorts out infinities, at several times the cost.
template <typename T>
std::complex<T> Times(std::complex<T> a, std::complex<T> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// One decimation-in-frequency stage over groups of `span` points. The twiddle factors are made a
// batch at a time, so that each is computed once and memory is still walked in runs.
void Stage(std::span<Complex> points, std::size_t span, Wide rotation) {
  std::array<Complex, 128> twiddles;
  const std::size_t half = span / 2;
  const std::size_t batch = std::min(half, twiddles.size());
  Wide next = 1;
  for (std::size_t first = 0; first < half; first += batch) {
    for (Complex& twiddle : std::span(twiddles).first(batch)) {
      twiddle = Complex(next);
      next = Times(next, rotation);
    }
    for (std::size_t group = first; group < points.size(); group += span) {
      const auto top = points.subspan(group, batch);
      const auto bottom = points.subspan(group + half, batch);
      for (std::size_t j = 0; j < batch; ++j) {
        const Complex a = top[j];
        const Complex b = bottom[j];
        top[j] = a + b;
        bottom[j] = Times(a - b, twiddles[j]);
      }
    }
  }
}

// The stages of span 4 and 2, whose only twiddle factor is a quarter turn.
void LastStages(std::span<Complex> points, float sign) {
  for (std::size_t group = 0; group < points.size(); group += 4) {
    const auto p = points.subspan(group).first<4>();
    const Complex even_sum = p[0] + p[2];
    const Complex odd_sum = p[1] + p[3];
    const Complex even_difference = p[0] - p[2];
    const Complex odd_difference = p[1] - p[3];
    const Complex turned(-sign * odd_difference.imag(), sign * odd_difference.real());
    p[0] = even_sum + odd_sum;
    p[1] = even_sum - odd_sum;
    p[2] = even_difference + turned;
    p[3] = even_difference - turned;
  }
}

}  // namespace

void Fft(std::span<Complex> points, Direction direction) {
  const float sign = direction == Direction::kForward ? -1 : 1;
  Wide rotation = std::polar(1.0, sign * 2 * std::numbers::pi / points.size());
  for (std::size_t span = points.size(); span > 4; span /= 2) {
    Stage(points, span, rotation);
    rotation = Times(rotation, rotation);
  }
  LastStages(points, sign);
  BitReverse(points);
}

void BitReverse(std::span<Complex> points) {
  std::size_t reversed = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    std::size_t bit = points.size() / 2;
    for (; reversed & bit; bit /= 2) reversed ^= bit;
    reversed |= bit;
    if (i < reversed) std::swap(points[i], points[reversed]);
  }
}

void SpectrumOf(std::span<const float> series, std::span<Complex> spectrum) {
  for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = series[i];
  Fft(spectrum, Direction::kForward);
}

void SeriesOf(std::span<Complex> spectrum, std::span<float> series) {
  Fft(spectrum, Direction::kInverse);
  for (std::size_t i = 0; i < series.size(); ++i) series[i] = spectrum[i].real() / spectrum.size();
}

}  // namespace dravek
