#pragma once

#include <span>
#include <vector>

#include "engine/dsp/samples.h"

namespace dravek {

/// How the two inputs form the control measurement. The values are those of the shared word.
enum class ChanMode { kAverage = 0, kChannel1 = 1, kChannel2 = 2, kLarger = 3 };

/// The control value of two measurements; 0 for a mode that is none of the four.
float Combine(ChanMode mode, float channel1, float channel2);

struct InputSettings {
  PerChannel<float> calibration = {1, 1};
  /// The weight, 0 to 1, that the running mean keeps at each block.
  float DcSmooth = 0;
};

/// Splits captured frames into two calibrated channels, free of the converter's offset.
class InputChannels {
 public:
  explicit InputChannels(std::size_t max_length);

  /// The offset removed is the running mean of the earlier blocks. The result is the caller's to
  /// change, and lasts until the next call.
  PerChannel<std::span<float>> Split(std::span<const Frame> frames, const InputSettings& settings);

 private:
  PerChannel<std::vector<float>> samples_;
  PerChannel<double> means_{};
};

}  // namespace dravek
