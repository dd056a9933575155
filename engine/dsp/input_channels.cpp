/*
 * Turns stereo frames into two calibrated float channels, carrying a running mean for each from
 * block to block, and reduces a pair of values to one by mode.
 */
#include "engine/dsp/input_channels.h"

namespace dravek {

float Combine(ChanMode mode, float channel1, float channel2) {
  switch (mode) {
    case ChanMode::kAverage: return (channel1 + channel2) / 2;
    case ChanMode::kChannel1: return channel1;
    case ChanMode::kChannel2: return channel2;
    case ChanMode::kLarger: return std::max(channel1, channel2);
  }
  return 0;
}

InputChannels::InputChannels(std::size_t max_length)
    : samples_{std::vector<float>(max_length), std::vector<float>(max_length)} {}

PerChannel<std::span<float>> InputChannels::Split(std::span<const Frame> frames,
                                                  const InputSettings& settings) {
  const std::size_t length = frames.size();
  PerChannel<std::span<float>> channels;
  for (std::size_t channel = 0; channel < channels.size(); ++channel) {
    // The result is a view of samples_, so a block must not be longer than max_length.
    channels[channel] = std::span(samples_[channel]).first(length);
    double& mean = means_[channel];
    double sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const int raw = SampleOf(frames[i], channel);
      channels[channel][i] = (raw - mean) * settings.calibration[channel];
      sum += raw;
    }
    // Updated after the loop, so a block is corrected only by the blocks before it. With DcSmooth
    // 0.75, an old mean of 100 and a block mean of 20 give 80.
    mean = (1 - settings.DcSmooth) * sum / length + settings.DcSmooth * mean;
  }
  return channels;
}

}  // namespace dravek
