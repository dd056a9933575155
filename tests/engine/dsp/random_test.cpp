/*
 * Tests the random drive and the analyzer that measures it. A LineTable of magnitudes goes into
 * RandomSynthesizer, which turns it into overlapping frames of noise; RandomAnalyzer turns
 * captured frames back into power per line, and several tests chain the two. Both objects carry
 * state from one call to the next, such as the tail of the last block or the learnt offset, so
 * frames must be made and analyzed in order. Since the drive is noise, its level and shape are
 * judged by statistics with tolerances.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "engine/dsp/random_analyzer.h"
#include "engine/dsp/random_synthesizer.h"
#include "tests/engine/dsp/tones.h"

namespace dravek {
namespace {

constexpr std::size_t kSize = 4096;
// Lines are 8000 / 4096 = 1.953 Hz apart, and 500 / 1.953 = 256.
constexpr std::size_t kLine500Hz = 256;

// A cosine on a line gives (amplitude × size / 2 × the window's mean)².
constexpr double kPowerOf1000Counts = 7.554e11;

// Both ends are included and the other lines stay zero.
LineTable Band(std::size_t first, std::size_t last, float magnitude) {
  LineTable table{};
  std::fill(&table[first], &table[last] + 1, magnitude);
  return table;
}

// Adds the synthesizer's next frame to the drive, so repeated calls give one continuous signal. It
// returns void because ASSERT_EQ leaves the function with a plain return.
void Append(RandomSynthesizer& synthesizer, std::vector<float>& drive,
            const RandomDriveSettings& settings = {}, std::size_t size = kSize) {
  std::vector<Frame> frame(size);
  synthesizer.SynthRandomFrame(frame, settings);
  for (const Frame sample : frame) {
    ASSERT_EQ(sample.left, sample.right);
    drive.push_back(sample.left);
  }
}

// Returns 40 frames in a row from a new synthesizer, 163840 samples at the default size.
std::vector<float> Drive(const LineTable& table, const RandomDriveSettings& settings = {},
                         std::size_t size = kSize) {
  RandomSynthesizer synthesizer(size, 1);
  synthesizer.SetDriveTable(table);
  std::vector<float> drive;
  for (int frame = 0; frame < 41; ++frame) Append(synthesizer, drive, settings, size);
  return {drive.begin() + size, drive.end()};  // The first frame fades in.
}

// Taken about zero, not about the mean, so an offset would count as level. An empty series would
// give 0 / 0.
double Rms(std::span<const float> series) {
  return std::sqrt(std::inner_product(series.begin(), series.end(), series.begin(), 0.0) /
                   series.size());
}

TEST(RandomSpectrum, ReadsAToneOnItsLineInBothRanges) {
  for (const std::size_t gear : {1, 4}) {
    RandomAnalyzer analyzer(gear * kSize);
    const LineTable power =
        analyzer.GetSpectrum(Captured({{500, 1000}}, kRandomRate, gear * kSize), {}).inputSpectrum;
    const std::size_t line = gear * kLine500Hz;
    // Four times the block length gives four times the amplitude on a line, hence the division by
    // gear squared. The neighbours follow from the window's first cosine term: (0.4973406 / 2 /
    // 0.4243801)² = 0.343 of the peak. Its second term reaches two lines away, so three lines away
    // next to nothing is left.
    EXPECT_NEAR(power[line] / (gear * gear), kPowerOf1000Counts, 1e9);
    EXPECT_NEAR(power[line - 1] / (gear * gear), 2.594e11, 3e8);
    EXPECT_NEAR(power[line + 1] / (gear * gear), 2.594e11, 3e8);
    EXPECT_LT(power[line + 3], 1e-7 * power[line]);
  }
}

TEST(RandomSpectrum, ChoosesAndCombinesTheCalibratedChannelsLineByLine) {
  // Calibrated, channel 1 has powers 4 and 1 on the two lines, and channel 2 has 1 and 9.
  const auto block = Captured({{500, 1000, 2000}, {1000, 500, 6000}}, kRandomRate, kSize);
  // Calibration scales amplitudes and so acts squared on power: 1000 counts times 2 is power 4,
  // and 6000 times 0.5 is power 9. Spectrum 1 or 2 picks that channel whatever the control mode.
  // With spectrum 0 the mode decides: 0 averages the powers, (4 + 1) / 2 = 2.5, and 3 takes the
  // larger on each line.
  const struct {
    int spectrum, control;
    double low, high;
  } cases[] = {{1, 2, 4, 1}, {2, 1, 1, 9}, {0, 0, 2.5, 5}, {0, 1, 4, 1}, {0, 2, 1, 9},
               {0, 3, 4, 9}, {0, 4, 4, 9}, {3, 1, 4, 9}};  // The last two repeat the one before.
  // One analyzer serves the whole table, and the order of the cases matters: {3, 1} expects 4 and
  // 9 from the case before it, where mode 1 by itself gave 4 and 1.
  RandomAnalyzer analyzer(kSize);
  for (const auto& [spectrum, control, low, high] : cases) {
    SCOPED_TRACE(testing::Message() << spectrum << ' ' << control);
    const LineTable power =
        analyzer.GetSpectrum(block, {{{2, 0.5}}, SpecChan{spectrum}, ChanMode{control}})
            .inputSpectrum;
    EXPECT_NEAR(power[kLine500Hz] / kPowerOf1000Counts, low, 0.01);
    EXPECT_NEAR(power[2 * kLine500Hz] / kPowerOf1000Counts, high, 0.01);
  }
}

TEST(RandomSpectrum, LearnsTheConvertersOffsetFromEarlierBlocks) {
  const std::vector<Frame> offset(kSize, Frame{400, 0});
  RandomAnalyzer analyzer(kSize);
  const auto leakage = [&] {
    const LineTable& power = analyzer.GetSpectrum(offset, {{.DcSmooth = 0.7f}}).inputSpectrum;
    EXPECT_EQ(power[0], 0);
    return std::sqrt(power[1]);
  };
  const double whole = 400 * kSize * 0.4973406 / 2;
  // A block is corrected by what earlier blocks taught, so the first shows the whole 400. The
  // estimate then keeps 0.7 of its old value: it goes to 120 and then 204, leaving 280 and 196
  // counts, which are 0.7 and 0.49 of the offset.
  for (const double left : {1.0, 0.7, 0.49}) EXPECT_NEAR(leakage() / whole, left, 1e-4);
}

TEST(RandomSpectrum, ReportsKurtosisOnlyWhenAskedAndNeverAsNotANumber) {
  const auto block = Captured({{500, 1000, 0}}, kRandomRate, kSize);
  RandomAnalyzer analyzer(kSize);
  // A sine has a kurtosis of (3/8) / (1/2)² = 1.5. The silent second channel would be 0 / 0 and
  // has to read 0.
  EXPECT_THAT(analyzer.GetSpectrum(block, {.with_kurtosis = true}).kurtosis,
              testing::Optional(testing::ElementsAre(testing::FloatNear(1.5, 0.002), 0)));
  EXPECT_FALSE(analyzer.GetSpectrum(block, {}).kurtosis);
}

TEST(RandomDrive, IsGaussianAndSteadyAtTheLevelOfItsTable) {
  // 1000 lines and their mirror images of 100 counts, each scattered by a mean square of 1.08.
  const double expected = 100 * std::sqrt(2 * 1000 * 1.08);
  for (const std::size_t size : {kSize, 4 * kSize}) {
    const std::vector<float> drive = Drive(Band(1, 1000, 100), {}, size);
    EXPECT_NEAR(Rms(drive), expected, 0.01 * expected);
    EXPECT_NEAR(SampleKurtosis(drive), 3, 0.05);

    // Sorts the samples by which eighth of their frame they lie in: sample 4608 is 512 into its
    // frame and goes to place 1. A bad overlap could leave the total level right and still make it
    // swell within a frame.
    std::array<std::vector<float>, 8> by_place_in_frame;
    for (std::size_t i = 0; i < drive.size(); ++i) {
      by_place_in_frame[i % size * 8 / size].push_back(drive[i]);
    }
    for (const auto& place : by_place_in_frame) EXPECT_NEAR(Rms(place), expected, 0.03 * expected);
  }
}

TEST(RandomDrive, PutsItsPowerOnlyWhereTheTableSays) {
  std::vector<Frame> block;
  for (const float sample : Drive(Band(200, 300, 100))) block.push_back({ToSample(sample)});
  RandomAnalyzer analyzer(kSize);
  // Starting 1000 samples in makes the analyzed block straddle two frames, so the join is measured
  // too.
  const LineTable power =
      analyzer.GetSpectrum(std::span(block).subspan(1000, kSize), {}).inputSpectrum;
  const auto sum = [&](int first, int end) {
    return std::accumulate(power.begin() + first, power.begin() + end, 0.0);
  };
  // The ten lines left out on either side of the band take up what the analysis window spreads.
  EXPECT_LT(sum(0, 190) + sum(310, 1036), 1e-4 * sum(190, 310));
}

// A narrow band's level over a few seconds scatters by most of a dB whatever the table, and a test
// is judged by its worst such window: that holds only while every block is fresh noise. Blocks that
// came round again, or drew numbers tied to the last ones', would scatter less over a window, or
// carry one window's excess into the next.
TEST(RandomDrive, DrawsEveryBlockAfresh) {
  constexpr int kFramesPerWindow = 8;  // 4.1 s
  constexpr int kWindows = 400;
  RandomSynthesizer synthesizer(kSize, 514);
  synthesizer.SetDriveTable(Band(12, 14, 1000));  // 23.4 to 27.3 Hz
  RandomAnalyzer analyzer(kSize);
  std::vector<Frame> frame(kSize);
  std::vector<double> frames, windows;
  for (int window = 0; window < kWindows; ++window) {
    double sum = 0;
    for (int n = 0; n < kFramesPerWindow; ++n) {
      synthesizer.SynthRandomFrame(frame, {});
      const LineTable& power = analyzer.GetSpectrum(frame, {}).inputSpectrum;
      frames.push_back(std::accumulate(&power[11], &power[16], 0.0));
      sum += frames.back();
    }
    windows.push_back(sum / kFramesPerWindow);
  }
  const auto mean = [](std::span<const double> values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  };
  const auto covariance = [&](std::span<const double> a, std::span<const double> b) {
    const double mean_a = mean(a), mean_b = mean(b);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - mean_a) * (b[i] - mean_b);
    return sum / a.size();
  };
  // A window of independent frames scatters as one frame over the root of their count; the tail
  // that each frame hands on to the next correlates neighbours a little.
  const double spread =
      covariance(windows, windows) / (covariance(frames, frames) / kFramesPerWindow);
  EXPECT_GT(spread, 0.7);
  EXPECT_LT(spread, 1.5);
  const std::span<const double> all(windows);
  for (std::size_t lag = 1; lag <= 20; ++lag) {
    // Pairs window i with window i + lag. At lag 20 there are still 380 pairs, for which chance
    // alone gives correlations of about 1 / √380 = 0.05.
    const std::span<const double> early = all.first(kWindows - lag),
                                  late = all.last(kWindows - lag);
    const double correlation =
        covariance(early, late) / std::sqrt(covariance(early, early) * covariance(late, late));
    EXPECT_LT(std::abs(correlation), 0.2) << lag << " windows on";
  }
}

TEST(RandomDrive, KurtosisShapingRaisesThePeaksButNotTheLevel) {
  const LineTable table = Band(1, 1000, 20);
  const double level = Rms(Drive(table));
  // Starts just above the Gaussian value of 3, and then the higher shaping frequency has to beat
  // the lower one.
  double previous = 3.1;
  for (const float frequency : {500, 1900}) {
    const std::vector<float> drive = Drive(table, {.KurtTarget = 5, .KurtFreq = frequency});
    EXPECT_NEAR(Rms(drive), level, 0.03 * level);
    EXPECT_GT(SampleKurtosis(drive), previous);
    previous = SampleKurtosis(drive);
  }
}

TEST(RandomDrive, KurtosisShapingAlignsTheOddMultiplesOfDrivenBaseLinesOnly) {
  std::vector<Complex> lines(1036, Complex(0, 2));
  lines[1] = std::polar(1.0f, 0.25f);
  lines[2] = lines[3] = lines[4] = 0;
  ShapeKurtosis(lines, 8000.0 / kSize, {.KurtTarget = 5, .KurtFreq = 1900});

  for (std::size_t line = 5; line < lines.size(); ++line) {
    const bool shaped = line % 2 == 1 && line <= 981;  // 486 + 5 harmonics.
    const Complex expected = shaped ? std::polar(2.0f, 0.25f * line) : Complex(0, 2);
    ASSERT_LT(std::abs(lines[line] - expected), 1e-3) << "line " << line;
  }
}

TEST(RandomDrive, StaysWithinItsClipLevelAndIsSilentWithoutAUsableTable) {
  const auto extremes = [](const std::vector<float>& drive) {
    return std::pair<int, int>(std::ranges::min(drive), std::ranges::max(drive));
  };
  EXPECT_EQ(extremes(Drive(Band(1, 1000, 100), {.OutClip = 5000.5})), std::pair(-5000, 5000));
  EXPECT_EQ(extremes(Drive({})), std::pair(0, 0));
  EXPECT_EQ(extremes(Drive(Band(7, 7, NAN))), std::pair(0, 0));
}

// Each frame put in discarded is taken back by UndoFrame, so the next one kept has to continue
// from the last one kept. If the undo left the discarded frame's tail behind, the drive would jump
// at the join.
TEST(RandomDrive, FramesJoinSmoothlyAlsoWhenOneIsDiscarded) {
  RandomSynthesizer synthesizer(kSize, 1);
  synthesizer.SetDriveTable(Band(2, 2, 2000));
  std::vector<float> drive;
  std::vector<float> discarded;
  for (int frame = 0; frame < 10; ++frame) {
    Append(synthesizer, drive);
    Append(synthesizer, discarded);
    synthesizer.UndoFrame();
  }
  // Two blocks of up to 7200 counts at 3.9 Hz move by under 40 counts a sample.
  for (std::size_t i = 1; i < drive.size(); ++i) ASSERT_NEAR(drive[i], drive[i - 1], 40) << i;
  // A silent drive would pass the check above.
  EXPECT_GT(Rms(drive), 1000);
}

}  // namespace
}  // namespace dravek
