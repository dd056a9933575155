#include "engine/dsp/shock_receiver.h"

#include <functional>
#include <numbers>

namespace dravek {
namespace {

// Smoothing averages a sample with this many neighbours on each side.
constexpr std::size_t kNeighbours = 3;
constexpr std::size_t kNoiseAverageFrames = 100;

// The shock screen divides by samples and takes their logarithms, so none is left at zero.
constexpr double kSmallestSum = 0.0001;
constexpr double kSmallestSample = 0.00001;
constexpr double kCalibrationTrim = 0.99999;

double AwayFromZero(double value, double smallest) {
  if (std::abs(value) >= smallest) return value;
  return value >= 0 ? smallest : -smallest;
}

// `frame` of the recording becomes sample `index` of a series of `size`.
double SmoothSample(const Recording& recording, std::size_t channel, std::size_t frame,
                    std::size_t index, std::size_t size) {
  const std::size_t ring = recording.Size();
  double sum = recording.At(frame, channel);
  int count = 1;
  for (std::size_t k = 1; k <= kNeighbours; ++k) {
    if (index >= k) {
      sum += recording.At((frame + ring - k) % ring, channel);
      ++count;
    }
    if (index + k < size - 1) {
      sum += recording.At((frame + k) % ring, channel);
      ++count;
    }
  }
  return sum == 0 ? 0 : AwayFromZero(sum, kSmallestSum) / count;
}

// Unity up to `start`, then half a cosine down to zero at three times that or at the series' end.
double Taper(std::size_t index, std::size_t start, std::size_t size) {
  const std::size_t end = std::min(3 * start, size);
  if (index < start) return 1;
  if (index >= end) return 0;
  return (std::cos((index - start) * std::numbers::pi / (end - start)) + 1) / 2;
}

void CutSeries(const Recording& recording, std::size_t channel, std::size_t frame,
               const PulseSettings& settings, std::span<float> series) {
  const bool smooth = settings.endPostPulse >= 0;
  for (std::size_t i = 0; i < series.size(); ++i, ++frame) {
    if (recording.Size() - frame < kNeighbours) frame = 0;
    const double value = smooth ? SmoothSample(recording, channel, frame, i, series.size())
                                : recording.At(frame, channel);
    series[i] =
        AwayFromZero(value, kSmallestSample) * settings.calibration[channel] * kCalibrationTrim;
  }
}

// Each value becomes the mean of the series from there on, over as many samples as remain.
void AverageNoise(std::span<const float> series, std::span<float> noise) {
  double sum = 0;
  for (std::size_t i = series.size(); i-- > 0;) {
    const std::size_t remaining = series.size() - i;
    sum += series[i];
    if (remaining > kNoiseAverageFrames) sum -= series[i + kNoiseAverageFrames];
    noise[i] = sum / std::min(remaining, kNoiseAverageFrames);
  }
}

}  // namespace

ShockReceiver::ShockReceiver(std::size_t fft_size)
    : channels_{Channel(fft_size), Channel(fft_size)},
      xferFunction_(fft_size, 1),
      workbuff_(fft_size),
      tapered_(fft_size) {}

bool ShockReceiver::Receive(const Recording& recording, std::size_t pulse_start,
                            const PulseSettings& settings) {
  for (std::size_t index = 0; index < channels_.size(); ++index) {
    Channel& channel = channels_[index];
    CutSeries(recording, index, pulse_start, settings, channel.series);
    if (settings.learn_noise) {
      AverageNoise(channel.series, channel.noise);
    } else {
      std::ranges::transform(channel.series, channel.noise, channel.series.begin(), std::minus());
    }
    Deconvolve(channel, static_cast<std::size_t>(std::abs(settings.endPostPulse)));
    if (!std::ranges::all_of(channel.series, [](float v) { return std::isfinite(v); }))
      return false;
  }
  return true;
}

void ShockReceiver::Deconvolve(Channel& channel, std::size_t taper_start) {
  // The spectrum, from which the drive is corrected, is of the pulse and its post-pulse, tapered
  // off after them so that the table's slow return and the noise of the rest of the frame stay out
  // of the correction.
  for (std::size_t i = 0; i < tapered_.size(); ++i) {
    tapered_[i] = static_cast<float>(
        AwayFromZero(channel.series[i] * Taper(i, taper_start, tapered_.size()), kSmallestSample));
  }
  SpectrumOf(tapered_, channel.spectrum);
  for (std::size_t line = 0; line < workbuff_.size(); ++line)
    channel.spectrum[line] /= xferFunction_[line];
  // The series is the whole frame, so that the table's motion can be followed after the pulse
  // until its suspension has brought it back.
  SpectrumOf(channel.series, workbuff_);
  for (std::size_t line = 0; line < workbuff_.size(); ++line)
    workbuff_[line] /= xferFunction_[line];
  SeriesOf(workbuff_, channel.series);
}

}  // namespace dravek
