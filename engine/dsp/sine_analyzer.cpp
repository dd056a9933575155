#include "engine/dsp/sine_analyzer.h"

#include <complex>
#include <numbers>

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

double BinPower(std::span<const float> samples, double bin) {
  const auto rotation = std::polar(1.0, -2 * std::numbers::pi * bin / samples.size());
  std::complex<double> phasor = 1;
  std::complex<double> sum = 0;
  for (const double sample : samples) {
    sum += sample * phasor;
    phasor *= rotation;
  }
  return std::norm(sum / static_cast<double>(samples.size()));
}

float SineAmplitude(std::span<const float> windowed, const SineBlock& block, int harmonics) {
  const double fundamental = block.frequency * block.Frames() / kSineRate;
  // A block cannot tell more frequencies apart than it has samples.
  const int last = std::min(harmonics, static_cast<int>(block.dft_size));
  double power = 0;
  for (int harmonic = 1; harmonic <= last; ++harmonic) {
    if (harmonic == 1 && block.frequency < kSideBinsBelowHz) {
      power += kSideBinWeight * (BinPower(windowed, kLowerSideBin * fundamental) +
                                 BinPower(windowed, kUpperSideBin * fundamental));
    } else {
      power += BinPower(windowed, harmonic * fundamental);
    }
  }
  return std::sqrt(power / 2);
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
  MakeInputWindow(window);
  const auto channels = channels_.Split(frames, block.stride, settings.input);

  SineMeasurement result;
  for (std::size_t channel = 0; channel < channels.size(); ++channel) {
    const std::span<float> samples = channels[channel];
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] *= window[i];
    result.channels[channel] = SineAmplitude(samples, block, settings.harmonics[channel]);
  }
  result.control = Combine(settings.control, result.channels[0], result.channels[1]);
  return result;
}

}  // namespace dravek
