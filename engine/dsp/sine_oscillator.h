#pragma once

#include <span>

#include "engine/dsp/samples.h"

namespace dravek {

inline constexpr int kSineRate = 44100;

struct SineDriveSettings {
  /// In Hz.
  float SineFreq = 0;
  /// Peak counts of the left and the right output.
  float SineDrvL = 0;
  float SineDrvR = 0;
  float OutClip = kFullScale;
};

/// Makes the sine drive. The phase runs on through any change of frequency, and a new amplitude is
/// reached by a short ramp, so neither clicks.
class SineOscillator {
 public:
  static constexpr std::size_t kRampFrames = 100;

  /// The next frames, at least `kRampFrames` of them. Settings that are not finite fade to silence.
  void SynthSine(std::span<Frame> output, SineDriveSettings settings);

 private:
  double phase_ = 0;
  SineDriveSettings previous_;
};

}  // namespace dravek
