/*
 * Checks the signal-processing building blocks against independent references. Sample conversion
 * is held to a table of edge cases, the FFT to a directly summed transform, the windows to their
 * formula or to their overlap property, and the random numbers to known values of the sequence.
 * The tests share no state.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <random>
#include <vector>

#include "engine/dsp/fft.h"
#include "engine/dsp/random_numbers.h"
#include "engine/dsp/samples.h"
#include "engine/dsp/windows.h"

namespace dravek {
namespace {

// Conversion cuts toward zero, so -99.9 gives -99, and the limits are symmetric at ±32767. A clip
// level above full scale is lowered to it: 40000 clipped at 79922 is still 32767. Infinity gives
// silence, not the clip level.
TEST(Samples, SaturateInsteadOfWrappingAndSilenceWhatIsNotANumber) {
  const struct {
    double value;
    float clip;
    int sample;
  } cases[] = {{99.9, 32767, 99},
               {-99.9, 32767, -99},
               {1500, 1000.7f, 1000},
               {40000, 32767, 32767},
               {-40000, 32767, -32767},
               {40000, 79922, 32767},
               {NAN, 32767, 0},
               {INFINITY, 32767, 0},
               {500, 0, 0},
               {500, -100, 0},
               {500, NAN, 0}};
  for (const auto& [value, clip, sample] : cases) {
    EXPECT_EQ(ToSample(value, clip), sample) << value << " clipped at " << clip;
  }
}

TEST(Fft, AgreesWithTheDefinitionInBothDirections) {
  std::mt19937 generator(1);
  std::normal_distribution<float> noise;
  for (const std::size_t size : {4, 8, 4096, 65536}) {
    std::vector<Complex> input(size);
    for (Complex& point : input) point = {noise(generator), noise(generator)};

    for (const auto& [direction, sign] :
         {std::pair(Direction::kForward, -1.0), std::pair(Direction::kInverse, 1.0)}) {
      std::vector<Complex> output = input;
      Fft(output, direction);
      // The direct sum is slow, so the large sizes are sampled at 16 lines. The step is odd, 257
      // for 4096, so even and odd lines both occur.
      for (std::size_t line = 0; line < size; line += size / 16 + 1) {
        std::complex<double> expected = 0;
        for (std::size_t n = 0; n < size; ++n) {
          // Reducing n * line modulo the size keeps the angle within one turn and so exact enough.
          // Neither direction is scaled: forward and then inverse would multiply the input by its
          // size.
          expected += std::complex<double>(input[n]) *
                      std::polar(1.0, sign * 2 * std::numbers::pi * (n * line % size) / size);
        }
        EXPECT_LT(std::abs(std::complex<double>(output[line]) - expected), 2e-6 * std::sqrt(size))
            << "line " << line << " of " << size;
      }
    }
  }
}

TEST(Windows, AnalysisWindowFollowsItsFormulaAtEvenAndOddLengths) {
  for (const std::size_t length : {220, 1103}) {
    std::vector<float> window(length);
    MakeInputWindow(window);
    for (std::size_t i = 0; i < length; ++i) {
      // Divides by the length and not by length - 1, so the window is periodic and its last sample
      // does not equal its first.
      const double angle = 2 * std::numbers::pi * i / length;
      ASSERT_NEAR(window[i],
                  0.4243801 - 0.4973406 * std::cos(angle) + 0.0782793 * std::cos(2 * angle), 1e-6);
    }
  }
}

// The random drive overlaps its blocks by half: only if their powers add up to one at every sample
// does its level stay steady through each frame.
TEST(Windows, SynthesisWindowsOverlappedByHalfAddUpToUnitPower) {
  for (const std::size_t length : {4096, 16384}) {
    std::vector<float> window(length);
    MakeOutputWindow(window);
    const std::size_t half = length / 2;
    for (std::size_t i = 0; i < half; ++i) {
      ASSERT_NEAR(window[i] * window[i] + window[i + half] * window[i + half], 1, 1e-6) << i;
    }
    EXPECT_EQ(window[0], 0);
    EXPECT_NEAR(window[half], 1, 1e-7);
  }
}

TEST(RandomNumbers, GiveKnuthsSequence) {
  RandomNumbers random(1);
  EXPECT_NEAR(random.SubtractiveRandom(), 0.298227348, 1e-12);
  EXPECT_NEAR(random.SubtractiveRandom(), 0.715119168, 1e-12);
  // Draws numbers 3 to 999, which makes the next one the thousandth.
  for (int draw = 3; draw < 1000; ++draw) random.SubtractiveRandom();
  EXPECT_NEAR(random.SubtractiveRandom(), 0.451596420, 1e-12);
}

}  // namespace
}  // namespace dravek
