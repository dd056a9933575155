#include "engine/dsp/random_analyzer.h"

#include <numeric>

#include "engine/dsp/windows.h"

namespace dravek {
namespace {

std::optional<ChanMode> WantedCombination(const SpectrumSettings& settings) {
  if (settings.spectrum == SpecChan::kChannel1) return ChanMode::kChannel1;
  if (settings.spectrum == SpecChan::kChannel2) return ChanMode::kChannel2;
  // The enum can hold a number outside its four modes. Combine would give 0 for it and wipe the
  // spectrum.
  const bool known =
      settings.control >= ChanMode::kAverage && settings.control <= ChanMode::kLarger;
  if (settings.spectrum == SpecChan::kControl && known) return settings.control;
  return std::nullopt;
}

}  // namespace

float SampleKurtosis(std::span<const float> series) {
  const double mean = std::accumulate(series.begin(), series.end(), 0.0) / series.size();
  double squares = 0;
  double fourths = 0;
  for (const float value : series) {
    const double square = (value - mean) * (value - mean);
    squares += square;
    fourths += square * square;
  }
  // For 1, -1, 1, -1 both sums are 4, which gives 3 * 4 / 16 = 0.75. The test also makes an empty
  // series give 0.
  return squares > 0 ? (series.size() - 1) * fourths / (squares * squares) : 0;
}

RandomAnalyzer::RandomAnalyzer(std::size_t fft_size)
    : channels_(fft_size), gpInputWindow_(fft_size), wbuff_in_(fft_size) {
  MakeInputWindow(gpInputWindow_);
}

const RandomMeasurement& RandomAnalyzer::GetSpectrum(std::span<const Frame> block,
                                                     const SpectrumSettings& settings) {
  const auto [channel1, channel2] = channels_.Split(block, settings.input);
  result_.kurtosis.reset();
  // Kurtosis has to come first, because MeasurePower windows these samples in place.
  if (settings.with_kurtosis) {
    result_.kurtosis = {SampleKurtosis(channel1), SampleKurtosis(channel2)};
  }

  const std::optional<ChanMode> mode = WantedCombination(settings);
  if (!mode) return result_;
  // The table of a skipped channel keeps old values, which Combine ignores in a single-channel
  // mode.
  if (mode != ChanMode::kChannel2) MeasurePower(channel1, power_[0]);
  if (mode != ChanMode::kChannel1) MeasurePower(channel2, power_[1]);
  for (std::size_t line = 1; line < result_.inputSpectrum.size(); ++line) {
    result_.inputSpectrum[line] = Combine(*mode, power_[0][line], power_[1][line]);
  }
  return result_;
}

void RandomAnalyzer::MeasurePower(std::span<float> channel, LineTable& power) {
  for (std::size_t i = 0; i < channel.size(); ++i) channel[i] *= gpInputWindow_[i];
  SpectrumOf(channel, wbuff_in_);
  // Reads one point for each line, so fft_size must be at least 1036.
  for (std::size_t line = 0; line < power.size(); ++line) power[line] = std::norm(wbuff_in_[line]);
}

}  // namespace dravek
