#pragma once

#include <optional>
#include <span>

#include "engine/dsp/samples.h"

namespace dravek {

inline constexpr int kShockRate = 44100;

/// A transmission is a lead-in, a marker on the right output, a gap, the pulse on the left output,
/// and silence. The marker comes back on channel 1 and tells where the pulse lies in the input.
inline constexpr std::size_t kLeadInFrames = 300;
inline constexpr std::size_t kMarkerFrames = 22;
inline constexpr std::size_t kGapFrames = 600;
inline constexpr std::size_t kPulseStartFrame = kLeadInFrames + 2 * kMarkerFrames + kGapFrames;

/// The length of a whole transmission. The product is meant: it leaves the input time to settle.
constexpr std::size_t TransmissionFrames(std::size_t fft_size) {
  return kMarkerFrames * kGapFrames + kLeadInFrames + fft_size;
}

/// A recording starts this long before its transmission.
inline constexpr std::size_t kPreRollFrames = kMarkerFrames * kGapFrames - kLeadInFrames;

/// Fills `output`, which is `TransmissionFrames` long. The pulse, in counts, goes out negated.
void WriteTsToOutput(std::span<const float> pulse, std::span<Frame> output);

/// The input around one transmission, scaled, and with the level of its quiet start taken off.
class Recording {
 public:
  /// Keeps a view of `frames`. Every sample is divided by `divisor`.
  Recording(std::span<const Frame> frames, double divisor);

  std::size_t Size() const { return frames_.size(); }
  double At(std::size_t frame, std::size_t channel) const {
    return SampleOf(frames_[frame], channel) / divisor_ - baselines_[channel];
  }

 private:
  std::span<const Frame> frames_;
  double divisor_;
  PerChannel<double> baselines_{};
};

struct MarkerSettings {
  /// A first pulse accepts a marker of either sign, and so finds out the polarity of the loop.
  bool first_pulse = false;
  /// In counts.
  float ShokThresh = 0;
  float previousPolarity = 1;
};

struct Marker {
  /// The frame of the recording at which the pulse's series starts.
  std::size_t pulse_start = 0;
  /// For a first pulse, +1 or -1, or nothing when the marker's sign was not steady.
  std::optional<int> polarity;
};

/// Looks for a run of loud frames on channel 1 while channel 2 is quiet. Nothing is a misfire.
std::optional<Marker> FindMarker(const Recording& recording, const MarkerSettings& settings);

}  // namespace dravek
