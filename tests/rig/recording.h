#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace rig {

/// What really happened during a stretch of time, sample by sample.
struct Recording {
  int rate = 0;
  /// The number of its first sample on the card's clock, counted from when the card was last
  /// opened at another rate.
  std::int64_t first = 0;
  /// The counts that the card played, before its own volume; 0 while it played nothing.
  std::vector<double> left, right;
  /// The true acceleration in g at each sensor, whether or not the sensor is connected.
  std::array<std::vector<double>, 2> g;
};

double Rms(std::span<const double> samples);

/// The largest magnitude.
double Peak(std::span<const double> samples);

/// 3 for Gaussian noise.
double Kurtosis(std::span<const double> samples);

/// The peak amplitude of the component at `hz`. Needs a few periods.
double ToneAmplitude(std::span<const double> samples, int rate, double hz);

/// How far any sample lies from where a pure tone of `hz` through the two before it would put it.
/// Rounding to counts accounts for up to 4; a click or a gap is far more.
double WorstToneBreak(std::span<const double> samples, int rate, double hz);

}  // namespace rig
