#pragma once

#include <span>
#include <vector>

#include "engine/dsp/fft.h"
#include "engine/dsp/random_lines.h"
#include "engine/dsp/random_numbers.h"
#include "engine/dsp/samples.h"

namespace dravek {

struct RandomDriveSettings {
  float OutClip = kFullScale;
  float KurtTarget = kGaussianKurtosis;
  /// In Hz.
  float KurtFreq = 0;
};

/// Raises the kurtosis of a block by lining up the phases of the odd multiples of its first four
/// lines, as in a square wave's slope. No magnitude changes. `lines` are `line_spacing` Hz apart.
void ShapeKurtosis(std::span<Complex> lines, double line_spacing,
                   const RandomDriveSettings& settings);

/// Makes the random drive: blocks of fresh noise with a given spectrum, overlapped by half.
class RandomSynthesizer {
 public:
  RandomSynthesizer(std::size_t fft_size, int seed);

  /// The magnitude of each line, in counts, from the next frame on. It starts as silence.
  void SetDriveTable(const LineTable& magnitudes) { adj_buffer_ = magnitudes; }

  /// The next `fft_size` samples of the drive, the same on both outputs.
  void SynthRandomFrame(std::span<Frame> output, const RandomDriveSettings& settings);

  /// Forgets the last frame, which was never played, so that the next joins on to the one before.
  void UndoFrame() { tail_ = consumed_tail_; }

 private:
  void BuildRandomSpectrum();
  void SynthBlock(std::span<float> block, const RandomDriveSettings& settings);

  RandomNumbers random_;
  LineTable adj_buffer_{};
  LineTable phaseR_{};
  LineTable phaseI_{};
  std::vector<Complex> workbuff_;
  std::vector<float> outputWindow_;
  std::vector<float> first_block_;
  std::vector<float> second_block_;
  std::vector<float> tail_;
  std::vector<float> consumed_tail_;
};

}  // namespace dravek
