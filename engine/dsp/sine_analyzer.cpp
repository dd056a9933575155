#include "engine/dsp/sine_analyzer.h"

#include <algorithm>
#include <complex>
#include <numbers>
#include <utility>

#include "engine/dsp/sine_oscillator.h"
#include "engine/dsp/windows.h"

namespace dravek {
namespace {

constexpr double kPeriods = 5;

// The stride keeps frequency × stride above this, and so bounds the length of a block.
constexpr double kFullRateHz = 128;
constexpr auto kMaxDftSize = static_cast<std::size_t>(kPeriods * kSineRate / kFullRateHz);

// At low frequencies the sweep moves on noticeably within one block, so the fundamental is taken
// from a bin on either side of it, which together respond flatly around the drive frequency.
constexpr double kSideBinsBelowHz = 30;
constexpr double kLowerSideBin = 0.8658008;
constexpr double kUpperSideBin = 1.155;
constexpr double kSideBinWeight = 0.86;

// The normalised power of both channels at a fractional bin. They share the rotating phasor, which
// is most of the work.
PerChannel<double> BinPower(const PerChannel<std::span<float>>& channels, double bin) {
  const std::size_t length = channels[0].size();
  const auto rotation = std::polar(1.0, -2 * std::numbers::pi * bin / length);
  std::complex<double> phasor = 1;
  PerChannel<std::complex<double>> sums{};
  for (std::size_t i = 0; i < length; ++i) {
    for (std::size_t channel = 0; channel < sums.size(); ++channel) {
      sums[channel] += static_cast<double>(channels[channel][i]) * phasor;
    }
    phasor *= rotation;
  }
  PerChannel<double> powers;
  for (std::size_t channel = 0; channel < sums.size(); ++channel) {
    powers[channel] = std::norm(sums[channel] / static_cast<double>(length));
  }
  return powers;
}

PerChannel<float> SineAmplitudes(const PerChannel<std::span<float>>& windowed,
                                 const SineBlock& block, PerChannel<int> harmonics) {
  const double fundamental = block.frequency * block.Frames() / kSineRate;
  // A block cannot tell more frequencies apart than it has samples.
  const int last = std::min(std::ranges::max(harmonics), static_cast<int>(block.dft_size));
  PerChannel<double> power{};
  for (int harmonic = 1; harmonic <= last; ++harmonic) {
    PerChannel<double> at;
    if (harmonic == 1 && block.frequency < kSideBinsBelowHz) {
      const PerChannel<double> below = BinPower(windowed, kLowerSideBin * fundamental);
      const PerChannel<double> above = BinPower(windowed, kUpperSideBin * fundamental);
      for (std::size_t channel = 0; channel < at.size(); ++channel) {
        at[channel] = kSideBinWeight * (below[channel] + above[channel]);
      }
    } else {
      at = BinPower(windowed, harmonic * fundamental);
    }
    for (std::size_t channel = 0; channel < at.size(); ++channel) {
      if (harmonic <= harmonics[channel]) power[channel] += at[channel];
    }
  }
  PerChannel<float> amplitudes;
  for (std::size_t channel = 0; channel < power.size(); ++channel) {
    amplitudes[channel] = std::sqrt(power[channel] / 2);
  }
  return amplitudes;
}

}  // namespace

std::optional<SineBlock> SineBlockFor(float frequency, std::size_t max_frames) {
  const double frames = kPeriods * kSineRate / frequency;
  if (!(frames >= 1 && frames <= max_frames)) return std::nullopt;
  const auto stride = 1 + static_cast<std::size_t>(kFullRateHz / frequency);
  return SineBlock{frequency, stride, static_cast<std::size_t>(frames) / stride};
}

SineAnalyzer::SineAnalyzer() : channels_(kMaxDftSize), gpInputWindow_(kMaxDftSize) {}

SineMeasurement SineAnalyzer::MeasureSine(std::span<const Frame> frames, const SineBlock& block,
                                          const SineSettings& settings) {
  const auto window = std::span(gpInputWindow_).first(block.dft_size);
  if (std::exchange(window_length_, block.dft_size) != block.dft_size) MakeInputWindow(window);
  const auto channels = channels_.Split(frames, settings.input);

  for (const std::span<float> samples : channels) {
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] *= window[i];
  }
  SineMeasurement result{.channels = SineAmplitudes(channels, block, settings.harmonics)};
  result.control = Combine(settings.control, result.channels[0], result.channels[1]);
  return result;
}

}  // namespace dravek
