/*
 * Tests the sine measurement and the sine drive. For measuring, SineBlockFor turns a frequency
 * into a block length and a stride, the recording is thinned by that stride, and SineAnalyzer
 * reads the amplitude. The oscillator holds its phase and its present amplitude between calls, so
 * successive Synth blocks form one continuous signal.
 */
#include <gtest/gtest.h>

#include "engine/dsp/sine_analyzer.h"
#include "engine/dsp/sine_oscillator.h"
#include "tests/engine/dsp/tones.h"

namespace dravek {
namespace {

constexpr std::size_t kThreeSeconds = 3 * kSineRate;

// 1000 counts × the window's mean / 2 / √2.
constexpr double kReadingOf1000Counts = 150.04;

// Makes the tones at the full rate and then keeps one frame in every stride, as the block asks.
// The frequency must be one that SineBlockFor accepts, since value() throws on an empty optional.
SineMeasurement Measure(SineAnalyzer& analyzer, float frequency, const std::vector<Tone>& tones,
                        const SineSettings& settings = {}) {
  const SineBlock block = SineBlockFor(frequency, kThreeSeconds).value();
  const std::vector<Frame> captured = Captured(tones, kSineRate, block.Frames());
  std::vector<Frame> decimated(block.dft_size);
  for (std::size_t i = 0; i < decimated.size(); ++i) decimated[i] = captured[i * block.stride];
  return analyzer.MeasureSine(decimated, block, settings);
}

SineMeasurement Measure(float frequency, const std::vector<Tone>& tones,
                        const SineSettings& settings = {}) {
  SineAnalyzer analyzer;
  return Measure(analyzer, frequency, tones, settings);
}

std::vector<Frame> Synth(SineOscillator& oscillator, const SineDriveSettings& settings) {
  std::vector<Frame> block(1000);
  oscillator.SynthSine(block, settings);
  return block;
}

// One analyzer for the whole range, as in a sweep: each block length has its own window.
TEST(SineMeasurement, ReadsTheSameAmplitudeAcrossTheRange) {
  SineAnalyzer analyzer;
  // 64 Hz comes round again after other block lengths, so a window kept from another length would
  // show.
  for (const float hz : {30.f, 64.f, 100.f, 128.f, 128.01f, 1000.f, 3333.f, 10000.f, 64.f}) {
    EXPECT_NEAR(Measure(analyzer, hz, {{hz, 1000}}).control, kReadingOf1000Counts, 0.1) << hz;
  }
  for (const float hz : {2.f, 20.f, 29.9f, 2.f}) {
    EXPECT_NEAR(Measure(analyzer, hz, {{hz, 1000}}).control, 149.4, 0.15) << hz;
  }
}

TEST(SineMeasurement, LooksAtFivePeriodsAndRefusesWhatItCannotMeasure) {
  const struct {
    float hz;
    std::size_t stride, dft_size;
  } cases[] = {{1000, 1, 220}, {100, 2, 1102}, {29.9f, 5, 1474}, {2, 65, 1696}};
  for (const auto& [hz, stride, dft_size] : cases) {
    const SineBlock block = SineBlockFor(hz, kThreeSeconds).value();
    EXPECT_EQ(std::pair(block.stride, block.dft_size), std::pair(stride, dft_size)) << hz;
  }
  // Five periods of 1.6 Hz take 137812 samples, more than the 132300 in three seconds; 2 Hz needs
  // 110250 and fits.
  for (const float hz : {0.f, -100.f, 1.6f, 1e6f, NAN, INFINITY}) {
    EXPECT_FALSE(SineBlockFor(hz, kThreeSeconds)) << hz;
  }
}

TEST(SineMeasurement, CountsHarmonicsAndCalibrationPerChannel) {
  const std::vector<Tone> distorted = {{50, 3000, 3000}, {150, 4000, 4000}, {200, 9000, 9000}};
  // Channel 1 counts up to the third harmonic, √(3² + 4²) = 5, and leaves out the fourth at 200
  // Hz. Channel 2 counts the fundamental alone, 3 × 2 = 6.
  const SineMeasurement result =
      Measure(50, distorted, {{{1, 2}}, /*harmonics=*/{3, 1}, ChanMode::kAverage});
  EXPECT_NEAR(result.channels[0] / kReadingOf1000Counts, 5, 0.01);
  EXPECT_NEAR(result.channels[1] / kReadingOf1000Counts, 6, 0.01);
  EXPECT_NEAR(result.control / kReadingOf1000Counts, 5.5, 0.01);
}

TEST(SineDrive, RampsToANewAmplitudeInAHundredSamplesWithinTheClipLevel) {
  SineOscillator oscillator;
  // At 0 Hz the cosine stays at 1, so the output is the amplitude itself: a hundredth of the way
  // to 1000 is 10.
  EXPECT_EQ(Synth(oscillator, {0, 1000, 500})[0], (Frame{10, 5}));

  const std::vector<Frame> block = Synth(oscillator, {0, 2000, -1500, /*OutClip=*/1900});
  EXPECT_EQ(block[0], (Frame{1010, 480}));
  EXPECT_EQ(block[49], (Frame{1500, -500}));
  // The ramp has reached 2000 here and is clipped to 1900; the other channel, stepping by -20 from
  // 500, ends within the limit.
  EXPECT_EQ(block[99], (Frame{1900, -1500}));
  EXPECT_EQ(block[999], block[99]);
}

TEST(SineDrive, KeepsItsPhaseThroughChangesOfFrequency) {
  SineOscillator oscillator;
  // Brings the amplitude to 30000 at 0 Hz, where the phase does not move, so the comparison starts
  // at full level and phase 0.
  Synth(oscillator, {0, 30000});
  double phase = 0;
  for (const float hz : {2.f, 123.4f, 10000.f, 777.f, 777.f}) {
    for (const Frame frame : Synth(oscillator, {hz, 30000})) {
      ASSERT_NEAR(frame.left, 30000 * std::cos(phase), 1.01) << hz;
      phase += 2 * std::numbers::pi * hz / kSineRate;
    }
  }
}

TEST(SineDrive, FadesOutOnSettingsThatAreNotNumbersAndRecovers) {
  for (const SineDriveSettings bad : {SineDriveSettings{NAN, 1000}, {441, INFINITY}}) {
    SineOscillator oscillator;
    const std::vector<Frame> good = Synth(oscillator, {441, 1000});
    const std::vector<Frame> faded = Synth(oscillator, bad);
    EXPECT_NEAR(faded.front().left, 990, 1);
    // The fade loses 10 counts a sample and reaches zero at index 99, so the remaining 901 frames
    // are silent.
    EXPECT_EQ(std::count(faded.begin() + 99, faded.end(), Frame{}), 901);
    // Sample 510 is past the ramp and a tenth of a period from a peak, where an error in phase
    // would show.
    EXPECT_NEAR(Synth(oscillator, {441, 1000})[510].left, good[510].left, 1);
  }
}

}  // namespace
}  // namespace dravek
