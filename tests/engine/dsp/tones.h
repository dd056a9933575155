/*
 * Builds stereo frames from a sum of cosines, each tone with its own amplitude for left and right.
 */
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/dsp/samples.h"

namespace dravek {

struct Tone {
  double hz = 0;
  double left = 0;
  double right = 0;
};

/// What a perfect converter would capture of these tones together.
inline std::vector<Frame> Captured(const std::vector<Tone>& tones, int rate, std::size_t length) {
  std::vector<Frame> frames(length);
  for (std::size_t i = 0; i < length; ++i) {
    double left = 0;
    double right = 0;
    for (const Tone& tone : tones) {
      // The phase is zero at frame 0, so the tones peak there together; 1000 Hz at a rate of 48000
      // repeats every 48 frames.
      const double wave = std::cos(2 * std::numbers::pi * tone.hz * i / rate);
      left += tone.left * wave;
      right += tone.right * wave;
    }
    frames[i] = {ToSample(std::round(left)), ToSample(std::round(right))};
  }
  return frames;
}

}  // namespace dravek
