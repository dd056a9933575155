/*
 * Writes a shock transmission and finds its marker again in the recorded input. Recording scales
 * the samples and takes off the level of the first frames, so that FindMarker can compare them
 * with a hit level. FindMarker counts loud frames while channel 2 is quiet and, when the run ends,
 * steps a fixed distance on to the pulse.
 */
#include "engine/dsp/shock_pattern.h"

namespace dravek {
namespace {

constexpr std::int16_t kMarkerCounts = 6666;
constexpr std::size_t kBaselineFrames = 100;

constexpr float kDefaultThreshold = 1000;
constexpr double kThresholdUnsetBelow = 0.1;

// A run of more hits than this is the marker.
constexpr int kMarkerHits = 6;
constexpr int kAgreementNeeded = 3;
constexpr int kAgreementSettled = 6;

// From the frame that ends the run, over the rest of the marker and the gap.
constexpr std::size_t kFramesToPulse = 1 + kGapFrames + 26;

// An unset threshold gives 1000 / 3 = 333, and full scale caps the level at 10922.
int HitLevel(float ShokThresh) {
  const float threshold = ShokThresh < kThresholdUnsetBelow ? kDefaultThreshold : ShokThresh;
  return ToSample(threshold) / 3;
}

// Counts the hits of a run, and starts again when their sign changes before it has settled.
struct Run {
  // A reversal clears the count without counting itself: signs +, +, -, - leave hits at 1, 2, 0,
  // 1. After six agreeing hits the sign is fixed and later hits count whatever theirs is.
  void AddSignedHit(int sign) {
    ++hits;
    if (agreement >= kAgreementSettled) return;
    if (polarity != 0 && polarity != sign) {
      hits = agreement = 0;
    } else {
      ++agreement;
    }
    polarity = sign;
  }

  int hits = 0;
  int agreement = 0;
  int polarity = 0;
};

}  // namespace

void WriteTsToOutput(std::span<const float> pulse, std::span<Frame> output) {
  std::ranges::fill(output, Frame{});
  const auto marker = output.subspan(kLeadInFrames, 2 * kMarkerFrames);
  std::ranges::fill(marker, Frame{0, -kMarkerCounts});
  // The marker becomes 11 negative, 22 positive and 11 negative frames, which sum to zero.
  std::ranges::fill(marker.subspan(kMarkerFrames / 2, kMarkerFrames), Frame{0, kMarkerCounts});

  const auto drive = output.subspan(kPulseStartFrame, pulse.size());
  for (std::size_t i = 0; i < pulse.size(); ++i) drive[i].left = ToSample(-pulse[i]);
}

// Needs at least 100 frames for the baseline and a divisor other than 0.
Recording::Recording(std::span<const Frame> frames, double divisor)
    : frames_(frames), divisor_(divisor) {
  for (std::size_t channel = 0; channel < baselines_.size(); ++channel) {
    double sum = 0;
    for (const Frame frame : frames.first(kBaselineFrames)) sum += SampleOf(frame, channel);
    baselines_[channel] = sum / divisor / kBaselineFrames;
  }
}

std::optional<Marker> FindMarker(const Recording& recording, const MarkerSettings& settings) {
  const int level = HitLevel(settings.ShokThresh);
  // A previous polarity of 0 counts as positive.
  const int expected = settings.previousPolarity == 0 ? 1 : IntegerPart(settings.previousPolarity);
  Run run;
  for (std::size_t frame = 0; frame < recording.Size(); ++frame) {
    const double value = recording.At(frame, 0);
    const bool shaker_still = std::abs(IntegerPart(recording.At(frame, 1))) < level / 2;
    if (shaker_still && settings.first_pulse) {
      if (std::abs(IntegerPart(value)) > level) run.AddSignedHit(value > 0 ? 1 : -1);
    } else if (shaker_still && expected * value > level) {
      // Only hits of the expected sign count here. Agreement stays at 0, so the marker carries no
      // polarity.
      ++run.hits;
    }

    if (run.hits > kMarkerHits && expected * value < level) {
      // The recording is treated as a ring: with 20000 frames, a run ending at 19500 puts the
      // pulse at 20127 - 20000 = 127.
      Marker marker{.pulse_start = (frame + kFramesToPulse) % recording.Size()};
      if (run.agreement >= kAgreementNeeded) marker.polarity = run.polarity;
      return marker;
    }
  }
  return std::nullopt;
}

}  // namespace dravek
