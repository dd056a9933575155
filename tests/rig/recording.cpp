/*
 * Reduces a run of samples to one number that a test can hold against a bound. An empty run gives
 * NaN from each function, and so does a run of fewer than three samples from the tone break.
 */
#include "tests/rig/recording.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace rig {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;

/// Not a number when there are no samples, so that no bound is met by an empty recording.
double MeanPower(std::span<const double> samples, int exponent) {
  double sum = 0;
  for (double sample : samples) sum += std::pow(sample, exponent);
  return sum / static_cast<double>(samples.size());
}

}  // namespace

double Rms(std::span<const double> samples) { return std::sqrt(MeanPower(samples, 2)); }

double Peak(std::span<const double> samples) {
  double peak = samples.empty() ? NAN : 0;
  for (double sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

double Kurtosis(std::span<const double> samples) {
  // The mean is not taken off first, so a constant offset changes the result. Silence gives 0/0,
  // which is NaN.
  return MeanPower(samples, 4) / std::pow(MeanPower(samples, 2), 2);
}

double ToneAmplitude(std::span<const double> samples, int rate, double hz) {
  const double length = static_cast<double>(samples.size());
  std::complex<double> sum;
  for (double i = 0; double sample : samples) {
    // The window averages 1 over the run, so the amplitude needs no correction for it.
    const double hann = 1 - std::cos(kTurn * i / length);
    sum += sample * hann * std::polar(1.0, kTurn * hz * i / rate);
    ++i;
  }
  // A real tone of amplitude A sums to A * length / 2, as its other half lies at -hz.
  return 2 * std::abs(sum) / length;
}

double WorstToneBreak(std::span<const double> samples, int rate, double hz) {
  // In a pure tone, s[i] + s[i-2] equals this factor times s[i-1] at any amplitude and phase, so
  // the remainder is the break.
  const double twice_cosine = 2 * std::cos(kTurn * hz / rate);
  std::vector<double> breaks;
  for (std::size_t i = 2; i < samples.size(); ++i) {
    breaks.push_back(samples[i] - twice_cosine * samples[i - 1] + samples[i - 2]);
  }
  return Peak(breaks);
}

}  // namespace rig
