/*
 * Builds each frame of drive from two fresh noise blocks, each made as a random spectrum,
 * optionally shaped for kurtosis, then inverse transformed and windowed. Blocks start half a block
 * apart and are summed where they overlap. The second half of the last block waits in tail_ for
 * the next frame, and consumed_tail_ keeps the tail just used so that one frame can be undone.
 */
#include "engine/dsp/random_synthesizer.h"

#include <numbers>

#include "engine/dsp/windows.h"

namespace dravek {
namespace {

// Each line's magnitude is scattered by a factor of up to this, either sign.
constexpr float kScatter = 1.8f;

// How many harmonics each unit of the kurtosis target adds to the families of lines 1 to 4.
constexpr std::array kHarmonicsPerUnit = {1.0, 1.25, 2.08, 3.88};

// At a size of 4096 lines are 1.953125 Hz apart, so base 2 with KurtFreq 500 and KurtTarget 5
// gives 64 + 1.25 * 5 = 70.25, cut to 70. The odd multiples then run up to 139.
int HarmonicCount(std::size_t base, double line_spacing, const RandomDriveSettings& settings) {
  return IntegerPart(IntegerPart(settings.KurtFreq / (2 * base * line_spacing)) +
                     kHarmonicsPerUnit[base - 1] * IntegerPart(settings.KurtTarget));
}

}  // namespace

void ShapeKurtosis(std::span<Complex> lines, double line_spacing,
                   const RandomDriveSettings& settings) {
  for (std::size_t base = 1; base <= kHarmonicsPerUnit.size(); ++base) {
    const std::complex<double> base_line = lines[base];
    if (base_line == 0.0) continue;  // It has no phase to line up with.
    const double phase = std::atan(base_line.imag() / base_line.real());
    // The arctangent covers only half a circle, so a negative real part needs another half turn.
    const double origin = (base_line.real() >= 0 ? 0.5 : 1.5) * std::numbers::pi;
    const int last = 2 * HarmonicCount(base, line_spacing, settings) - 1;
    for (int multiple = 3; multiple <= last && base * multiple < lines.size(); multiple += 2) {
      Complex& line = lines[base * multiple];
      const double magnitude = std::abs(line);
      // Sine and cosine are swapped below, so the line ends up at `multiple` times the phase of
      // the base. For a base at 30 degrees, multiple 3 gives angle 0 and a purely imaginary line,
      // at 90 degrees.
      const double angle = origin - multiple * phase;
      line = Complex(magnitude * std::sin(angle), magnitude * std::cos(angle));
    }
  }
}

RandomSynthesizer::RandomSynthesizer(std::size_t fft_size, int seed)
    : random_(seed),
      workbuff_(fft_size),
      outputWindow_(fft_size),
      first_block_(fft_size),
      second_block_(fft_size),
      tail_(fft_size / 2),
      consumed_tail_(fft_size / 2) {
  MakeOutputWindow(outputWindow_);
}

void RandomSynthesizer::SynthRandomFrame(std::span<Frame> output,
                                         const RandomDriveSettings& settings) {
  SynthBlock(first_block_, settings);
  SynthBlock(second_block_, settings);

  const auto both_outputs = [&](float value) {
    const std::int16_t sample = ToSample(value, settings.OutClip);
    return Frame{sample, sample};
  };
  const std::size_t half = tail_.size();
  // Keeps the old tail for UndoFrame. The loop then overwrites all of the buffer swapped into
  // tail_.
  consumed_tail_.swap(tail_);
  for (std::size_t n = 0; n < half; ++n) {
    output[n] = both_outputs(consumed_tail_[n] + first_block_[n]);
    output[n + half] = both_outputs(first_block_[n + half] + second_block_[n]);
    tail_[n] = second_block_[n + half];
  }
}

// Lines beyond the drive table are silent, so no random numbers are spent on them.
void RandomSynthesizer::BuildRandomSpectrum() {
  // The last inverse transform left samples in the whole buffer, also beyond the drive lines.
  std::ranges::fill(workbuff_, 0);
  random_.RandomPhases(phaseR_, phaseI_);
  for (std::size_t line = 0; line < adj_buffer_.size(); ++line) {
    const float magnitude = random_.UniformNonZero(-kScatter, kScatter) * adj_buffer_[line];
    workbuff_[line] = magnitude * Complex(phaseR_[line], phaseI_[line]);
  }
}

void RandomSynthesizer::SynthBlock(std::span<float> block, const RandomDriveSettings& settings) {
  BuildRandomSpectrum();
  const std::size_t size = workbuff_.size();
  const auto lines = std::span(workbuff_).first(adj_buffer_.size());
  if (settings.KurtTarget != kGaussianKurtosis) {
    ShapeKurtosis(lines, double{kRandomRate} / size, settings);
  }

  lines[0].imag(0);
  for (std::size_t line = 1; line < lines.size(); ++line) {
    workbuff_[size - line] = std::conj(lines[line]);
  }
  Fft(workbuff_, Direction::kInverse);
  for (std::size_t n = 0; n < size; ++n) block[n] = workbuff_[n].real() * outputWindow_[n];
}

}  // namespace dravek
