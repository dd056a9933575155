/*
 * Follows the control band from the cutoff, chosen or automatic, through its edges in Hz and its
 * bins to the window that `FillControlWindow` makes of it. The expected bins are whole numbers for
 * frames of 32768 and 65536 samples at 44100 samples a second. A change to the rate, a frame
 * length or an edge factor therefore moves the tables here.
 */
#include "operator/shock/pulse/control_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "operator/shock/pulse/target.h"

namespace quorvel {
namespace {

constexpr ShockPulse kHalfSine{.shape = PulseShape::kHalfSine, .peak = 30, .duration = 11};
constexpr double kAuto = 0;

// The conversion to double comes first, so the division keeps its fraction.
double HzOf(int32_t bin, int32_t frame_len) { return double(bin) * kShockRate / frame_len; }

TEST(ShockControlBand, EdgesAndBinsOnBothFrames) {
  const struct {
    double choice;
    float cutoff, low, high;
    int32_t short_bins[2], long_bins[2];
  } cases[] = {
      {kAuto, 145, 65.25F, 522, {48, 387}, {96, 775}},
      {500, 500, 225, 1800, {167, 1337}, {334, 2674}},
      {2000, 2000, 900, 7200, {668, 5349}, {1337, 10699}},
      {8000, 8000, 3600, 10000, {2674, 7430}, {5349, 14860}},
      {25000, 10000, 4500, 10000, {3343, 7430}, {6687, 14860}},
  };
  // The edges are 0.45 and 3.6 times the cutoff, held to 10000 Hz: 145 gives 65.25 and 522. Bins
  // round down, so on the short frame 65.25 * 32768 / 44100 = 48.48 gives 48.
  for (const auto& c : cases) {
    for (const bool long_frame : {false, true}) {
      const ControlBand band = ControlBandOf(c.choice, kHalfSine, FrameLen(long_frame));
      EXPECT_EQ(band.cutoff, c.cutoff);
      EXPECT_FLOAT_EQ(band.low, c.low);
      EXPECT_FLOAT_EQ(band.high, c.high);
      const auto& bins = long_frame ? c.long_bins : c.short_bins;
      EXPECT_EQ(band.low_bin, bins[0]) << c.choice << long_frame;
      EXPECT_EQ(band.high_bin, bins[1]) << c.choice << long_frame;
      EXPECT_EQ(band.max_bin, long_frame ? 14860 : 7430);
    }
  }
}

TEST(ShockControlBand, AutomaticCutoffFollowsTheDuration) {
  EXPECT_EQ(AutoCutoff(kHalfSine), 145);
  ShockPulse spectrum{.shape = PulseShape::kShockSpectrum, .peak = 30, .duration = 11};
  // The values fit 1600 over the duration, rounded down, and 14 times that for a shock spectrum:
  // 1600 / 11 gives 145, and 14 * 145 = 2030.
  EXPECT_EQ(AutoCutoff(spectrum), 2030);
  spectrum.duration = 1;
  // At 1 ms the automatic cutoff is 22400. The short frame holds it to half its length, 16384, and
  // the long frame lets it through.
  EXPECT_EQ(ChosenCutoff(kAuto, spectrum, kShortFrameLen), 16384);
  EXPECT_EQ(ChosenCutoff(kAuto, spectrum, kLongFrameLen), 22400);
  EXPECT_EQ(ChosenCutoff(1000, spectrum, kShortFrameLen), 1000);
  EXPECT_EQ(ControlBandOf(kAuto, spectrum, kShortFrameLen).cutoff, 10000);
  // A negative choice counts as automatic.
  EXPECT_EQ(ChosenCutoff(-3, kHalfSine, kShortFrameLen), 145);

  // A pulse of no duration has the band of the shortest one.
  for (const float duration : {0.0F, -1.0F, std::nanf("")}) {
    ShockPulse none = kHalfSine;
    none.duration = duration;
    EXPECT_EQ(AutoCutoff(none), 4000);
    // The low bin must stay above zero even here, since the window falls on a log axis, which has
    // no place for 0 Hz.
    const ControlBand band = ControlBandOf(kAuto, none, kShortFrameLen);
    EXPECT_EQ(band.high, 10000);
    EXPECT_GT(band.low_bin, 0);
  }
}

TEST(ShockControlBand, WindowPassesBelowTheBandAndNothingAboveItMirrored) {
  constexpr int32_t n = kShortFrameLen;
  const ControlBand band = ControlBandOf(kAuto, kHalfSine, n);
  std::vector<float> window(131073, 5.0F);
  FillControlWindow(band, n, window);

  for (int32_t i = 0; i <= 48; ++i) ASSERT_EQ(window[i], 1) << i;
  EXPECT_LT(window[49], 1);
  EXPECT_GT(window[49], 0.999);
  EXPECT_GT(window[387], 0);
  EXPECT_LT(window[387], 1e-4);
  for (int32_t i = 49; i <= 387; ++i) ASSERT_LE(window[i], window[i - 1]) << i;
  for (int32_t i = 388; i <= 32379; ++i) ASSERT_EQ(window[i], 0) << i;
  // Bin i mirrors n - 1 - i, so the upper slope starts at 32768 - 1 - 387 = 32380.
  for (int32_t i = 32380; i < n; ++i) ASSERT_EQ(window[i], window[n - 1 - i]) << i;
  EXPECT_EQ(window[n], 5.0F);

  // Half way on a log axis, the weight is a half.
  const double middle = std::sqrt(double{band.low} * band.high);
  // The middle is sqrt(65.25 * 522), about 184.6 Hz, which lies between bins 137 and 138. The
  // weight there is read off the straight line between the two.
  const auto below = static_cast<int32_t>(middle * n / kShockRate);
  EXPECT_GT(window[below], 0.5);
  EXPECT_LT(window[below + 1], 0.5);
  const double slope = (window[below] - window[below + 1]) / (HzOf(below + 1, n) - HzOf(below, n));
  EXPECT_NEAR(window[below] - slope * (middle - HzOf(below, n)), 0.5, 1e-3);

  // The top of the band reaching 10000 Hz on the long frame.
  std::vector<float> wide(kLongFrameLen);
  FillControlWindow(ControlBandOf(8000, kHalfSine, kLongFrameLen), kLongFrameLen, wide);
  EXPECT_GT(wide[14860], 0);
  EXPECT_EQ(wide[14861], 0);
  EXPECT_GT(wide[5350], 0.99);

  // A window shorter than the frame is not written past its end.
  std::vector<float> short_window(100, 5.0F);
  // The span ends at bin 60, inside the slope from 48 to 387, so the fill has to stop part way and
  // skip the mirrored half.
  FillControlWindow(band, n, std::span(short_window).first(60));
  EXPECT_EQ(short_window[48], 1);
  EXPECT_EQ(short_window[60], 5.0F);
}

}  // namespace
}  // namespace quorvel
