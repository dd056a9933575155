/*
 * Tests the shock pulse's way out and back. WriteTsToOutput lays out a marker on one channel and
 * the pulse on the other; FindMarker locates the marker in a recording and derives where the pulse
 * starts; ShockReceiver cuts out the frame from that start and corrects it into a series and a
 * spectrum. The receiver keeps its learnt noise and its transfer function between calls, so some
 * tests depend on the order of Receive calls. Recordings are built from runs of equal frames,
 * which keeps the expected values easy to work out.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/dsp/shock_pattern.h"
#include "engine/dsp/shock_receiver.h"

namespace dravek {
namespace {

constexpr std::size_t kSize = 4096;

// The recording's frames from 1000 on are these runs of `length` equal frames.
struct Stretch {
  std::size_t length;
  Frame frame;
};

// Pads with silence before and after the runs to 8192 frames, then shifts everything. A marker of
// 333 counts must be missed despite the 700 added to its channel, so the code under test has to
// remove the offset first.
std::vector<Frame> Input(const std::vector<Stretch>& stretches) {
  std::vector<Frame> frames(1000);
  for (const auto& [length, frame] : stretches) frames.insert(frames.end(), length, frame);
  frames.resize(2 * kSize);
  for (Frame& frame : frames) {  // Converters have an offset.
    frame.left += 700;
    frame.right -= 300;
  }
  return frames;
}

// Receives from frame 1000, where the runs begin, and returns a copy of the series. The caller
// passes the receiver because what it has learnt carries over to the next call.
std::vector<float> Receive(ShockReceiver& receiver, const std::vector<Stretch>& stretches,
                           const PulseSettings& settings, std::size_t channel = 0) {
  EXPECT_TRUE(receiver.Receive(Recording(Input(stretches), 1), 1000, settings));
  return {receiver.Series(channel).begin(), receiver.Series(channel).end()};
}

TEST(ShockPattern, IsMarkerGapAndNegatedPulseWithNothingLeftOver) {
  std::vector<float> pulse(kSize);
  std::ranges::copy(std::array{100.9f, -100.9f, 40000.f, NAN, -40000.f}, pulse.begin());
  // Filled with ones so that a frame left unwritten shows up as a difference.
  std::vector<Frame> output(TransmissionFrames(kSize), Frame{1, 1});
  WriteTsToOutput(pulse, output);

  std::vector<Frame> expected;
  // The marker is on the right channel, the pulse on the left with its sign turned: 100.9 becomes
  // -100, 40000 becomes -32767 and NAN becomes 0. The lengths add up to 17596 frames, which
  // TransmissionFrames(4096) has to return.
  for (const auto& [length, frame] : std::vector<Stretch>{{300, {}},
                                                          {11, {0, -6666}},
                                                          {22, {0, 6666}},
                                                          {11, {0, -6666}},
                                                          {600, {}},
                                                          {1, {-100}},
                                                          {1, {100}},
                                                          {1, {-32767}},
                                                          {1, {}},
                                                          {1, {32767}},
                                                          {kSize - 5 + 12556, {}}}) {
    expected.insert(expected.end(), length, frame);
  }
  EXPECT_EQ(output, expected);
}

TEST(ShockMarker, IsFoundOnlyWhenLoudLongAndAloneOnChannelOne) {
  const std::vector<Stretch> marker = {{11, {-3000}}, {22, {3000}}, {11, {-3000}}};
  const std::vector<Stretch> inverted = {{11, {3000}}, {22, {-3000}}, {11, {3000}}};
  const std::vector<Stretch> ragged = {{4, {3000}}, {4, {-3000}}, {4, {3000}}, {4, {-3000}}};
  constexpr int kMisfire = -1;
  const struct {
    const char* name;
    std::vector<Stretch> input;
    MarkerSettings settings;
    // Counted from frame 1000. In the later cases the run must have the expected sign: with 1
    // expected, the negative run of 11 is passed over and the positive run of 22 ends at 33.
    int run_ends_at;
    // Filled in when the settings ask for the first marker, where a run of either sign is accepted
    // and its sign reported; otherwise it stays empty.
    std::optional<int> polarity;
    double divisor = 1;
  } cases[] = {
      {"first, as expected", marker, {true, 900, -1}, 11, -1},
      {"first, inverted loop", inverted, {true, 900, 0}, 11, 1},
      {"first, against the expected sign", marker, {true, 900, 1}, 6, -1},
      {"first, no steady sign", ragged, {true, 900, 1}, kMisfire},
      {"later", marker, {false, 900, -1}, 11},
      {"later, other polarity", marker, {false, 900, 1}, 33},
      {"too short", {{6, {3000}}}, {false, 900, 1}, kMisfire},
      {"just over the default level", {{7, {334, 165}}}, {false, 0.05f, 1}, 7},
      {"at the default level", {{7, {333}}}, {false, 0.05f, 1}, kMisfire},
      {"the shaker moves too", {{7, {334, 166}}}, {false, 0.05f, 1}, kMisfire},
      {"too weak once scaled", {{7, {800}}}, {false, 900, 1}, kMisfire, {}, 2.7},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const auto found = FindMarker(Recording(Input(test.input), test.divisor), test.settings);
    ASSERT_EQ(found.has_value(), test.run_ends_at != kMisfire);
    if (!found) continue;
    // In the pattern 22 + 11 + 600 = 633 frames separate the end of the marker's first run from
    // the pulse, so 627 starts the frame six samples early.
    EXPECT_EQ(found->pulse_start, 1000 + test.run_ends_at + 627);
    EXPECT_EQ(found->polarity, test.polarity);
  }
}

TEST(ShockReceiver, CalibratesEachChannelAndTapersOnlyItsSpectrum) {
  // The series keeps the whole frame, so that the table can be followed after the pulse; the
  // spectrum that corrects the drive is of the series tapered off over half a cosine. Its line 0 is
  // the series' sum: unity up to the start, then half of the taper's length and half a sample.
  const std::vector<Stretch> level = {{kSize, {1000, -400}}};
  // Well under the half sample by which a taper one sample out would miss.
  constexpr double kLeastSample = 0.05;
  const struct {
    int endPostPulse;
    double summed;  ///< samples
  } cases[] = {{-500, 500 + 500 + 0.5},
               {500, 500 + 500 + 0.5},
               {2096, 2096 + (kSize - 2096) / 2.0 + 0.5},
               {9999, static_cast<double>(kSize)},
               {0, 0}};
  ShockReceiver receiver(kSize);
  for (const auto& [endPostPulse, summed] : cases) {
    SCOPED_TRACE(endPostPulse);
    const std::vector<float> series = Receive(receiver, level, {{2, 3}, endPostPulse});
    // With an end of 500, samples 1500 and 4095 lie beyond the taper, so full values there show
    // that the series is not tapered.
    for (const std::size_t index : {std::size_t{0}, std::size_t{1500}, kSize - 1}) {
      EXPECT_NEAR(series[index], 2000, 0.05) << index;
      EXPECT_NEAR(receiver.Series(1)[index], -1200, 0.05) << index;
    }
    EXPECT_NEAR(receiver.Spectrum(0)[0].real(), 2000 * summed, 2000 * kLeastSample);
    EXPECT_NEAR(receiver.Spectrum(1)[0].real(), -1200 * summed, 1200 * kLeastSample);
  }
}

TEST(ShockReceiver, SmoothsOverSevenSamplesUnlessTheEndIsNegative) {
  const std::vector<Stretch> spike = {{10, {}}, {1, {700}}};
  ShockReceiver receiver(kSize);
  const std::vector<float> smooth = Receive(receiver, spike, {.endPostPulse = 500});
  const std::vector<float> sharp = Receive(receiver, spike, {.endPostPulse = -500});
  for (int i = 0; i < 20; ++i) {
    // 700 spread over seven samples gives 100 each, at samples 7 to 13.
    EXPECT_NEAR(smooth[i], std::abs(i - 10) <= 3 ? 100 : 0, 0.02) << i;
    EXPECT_NEAR(sharp[i], i == 10 ? 700 : 0, 0.02) << i;
  }
}

TEST(ShockReceiver, SubtractsTheNoiseItLearntAndLeavesTheLearningPulseAlone) {
  const std::vector<Stretch> drift = {{200, {}}, {kSize, {50}}};
  ShockReceiver receiver(kSize);
  // The learning pulse comes back uncorrected, 50 at sample 300, though its noise is now stored
  // for the next call.
  EXPECT_NEAR(Receive(receiver, drift, {.endPostPulse = -9999, .learn_noise = true})[300], 50,
              0.01);

  const std::vector<float> series = Receive(receiver, drift, {.endPostPulse = -9999});
  EXPECT_NEAR(series[100], 0, 0.01);
  // The noise taken off is the average over the samples from 150 to 249, of which 50 are at 50
  // counts: 0 - 25 = -25.
  EXPECT_NEAR(series[150], -25, 0.01);  // Half of the next 100 samples had drifted.
  EXPECT_NEAR(series[300], 0, 0.01);
  EXPECT_NEAR(series.back(), 0, 0.01);
}

TEST(ShockReceiver, UndoesTheMeasuringPathOrFailsWhenItCannot) {
  ShockReceiver receiver(kSize);
  for (std::size_t line = 0; line < kSize; ++line) {  // It halves, and delays by five samples.
    receiver.xferFunction()[line] = std::polar(0.5, -2 * std::numbers::pi * 5 * line / kSize);
  }
  const std::vector<Stretch> spike = {{10, {}}, {1, {700}}};
  const std::vector<float> series = Receive(receiver, spike, {.endPostPulse = -500});
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(series[i], i == 5 ? 1400 : 0, 0.05) << i;
  EXPECT_NEAR(std::abs(receiver.Spectrum(0)[100]), 1400, 0.05);

  // One line with no response cannot be divided out, and Receive must then return false.
  receiver.xferFunction()[7] = 0;
  EXPECT_FALSE(receiver.Receive(Recording(Input(spike), 1), 1000, {.endPostPulse = -500}));
}

}  // namespace
}  // namespace dravek
