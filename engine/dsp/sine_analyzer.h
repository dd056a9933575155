#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/dsp/input_channels.h"

namespace dravek {

/// The stretch of input that one measurement looks at: about five periods, thinned out at low
/// frequencies so that the work stays bounded.
struct SineBlock {
  double frequency = 0;
  std::size_t stride = 1;
  std::size_t dft_size = 0;

  std::size_t Frames() const { return dft_size * stride; }
};

/// Nothing when the frequency is not positive, or when five periods are not between one frame and
/// `max_frames` long.
std::optional<SineBlock> SineBlockFor(float frequency, std::size_t max_frames);

struct SineSettings {
  InputSettings input;
  /// How many harmonics, the fundamental included, count towards each channel's amplitude.
  PerChannel<int> harmonics = {1, 1};
  ChanMode control = ChanMode::kChannel1;
};

/// In the engine's own unit: a sine of 1000 calibrated counts peak reads 150.04.
struct SineMeasurement {
  PerChannel<float> channels{};
  float control = 0;
};

/// Measures the amplitude of both inputs at the drive frequency.
class SineAnalyzer {
 public:
  SineAnalyzer();

  /// `frames` are every `block.stride`-th of the `block.Frames()` most recent, the first included:
  /// `block.dft_size` of them.
  SineMeasurement MeasureSine(std::span<const Frame> frames, const SineBlock& block,
                              const SineSettings& settings);

 private:
  InputChannels channels_;
  std::vector<float> gpInputWindow_;
  /// The length that `gpInputWindow_` was made for. It changes only with the stride or the period.
  std::size_t window_length_ = 0;
};

}  // namespace dravek
