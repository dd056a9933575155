#include "tests/operator/sine/run/tones.h"

#include <numbers>

namespace quorvel {
namespace {

/// In samples, between which the signal rises through zero.
std::vector<double> RisingCrossings(std::span<const double> signal) {
  std::vector<double> crossings;
  size_t below = 0;
  for (size_t i = 1; i < signal.size(); ++i) {
    if (signal[i] < 0) below = i;
    if (signal[i] <= 0 || below == 0) continue;
    crossings.push_back(below + (i - below) * signal[below] / (signal[below] - signal[i]));
    below = 0;
  }
  return crossings;
}

}  // namespace

std::vector<Tone> TonesOf(const rig::Recording& recording, int channel, double length) {
  const std::span<const double> g = recording.g[channel - 1];
  const std::vector<double> crossings = RisingCrossings(g);
  std::vector<Tone> tones;
  for (size_t first = 0, last = 1; last < crossings.size(); ++last) {
    const double from = crossings[first], samples = crossings[last] - from;
    if (samples < length * recording.rate) continue;
    const double rms = rig::Rms(g.subspan(static_cast<size_t>(from), static_cast<size_t>(samples)));
    tones.push_back({(from + samples / 2) / recording.rate,
                     (last - first) * recording.rate / samples, std::numbers::sqrt2 * rms});
    first = last;
  }
  return tones;
}

}  // namespace quorvel
