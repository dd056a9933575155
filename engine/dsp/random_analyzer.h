#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/dsp/fft.h"
#include "engine/dsp/input_channels.h"
#include "engine/dsp/random_lines.h"

namespace dravek {

/// Which spectrum a measurement returns. The values are those of the shared word.
enum class SpecChan { kControl = 0, kChannel1 = 1, kChannel2 = 2 };

struct SpectrumSettings {
  InputSettings input;
  SpecChan spectrum = SpecChan::kControl;
  ChanMode control = ChanMode::kChannel1;
  bool with_kurtosis = false;
};

struct RandomMeasurement {
  /// The unscaled power of each line of the windowed block. Line 0 is always 0.
  LineTable inputSpectrum{};
  std::optional<PerChannel<float>> kurtosis;
};

/// About 3 for Gaussian noise; 0 for a series that does not vary.
float SampleKurtosis(std::span<const float> series);

/// Turns blocks of captured input into power spectra.
class RandomAnalyzer {
 public:
  explicit RandomAnalyzer(std::size_t fft_size);

  /// Measures a block of `fft_size` frames. Settings that name no spectrum keep the previous one.
  const RandomMeasurement& GetSpectrum(std::span<const Frame> block,
                                       const SpectrumSettings& settings);

 private:
  void MeasurePower(std::span<float> channel, LineTable& power);

  InputChannels channels_;
  std::vector<float> gpInputWindow_;
  std::vector<Complex> wbuff_in_;
  PerChannel<LineTable> power_{};
  RandomMeasurement result_;
};

}  // namespace dravek
