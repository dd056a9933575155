// The judge of the way up must see a short over-test in any of its bands, the narrow low ones too,
// and must not see one in a signal held exactly at the profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "tests/operator/random/spectra/spectra.h"

namespace spectra {
namespace {

using Series = std::vector<std::complex<double>>;

/// In place, of a power of two; `sign` -1 forwards, +1 backwards, unscaled.
void Fourier(Series& x, int sign) {
  const size_t n = x.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t length = 2; length <= n; length <<= 1) {
    const std::complex<double> turn = std::polar(1.0, sign * 2 * std::numbers::pi / length);
    for (size_t begin = 0; begin < n; begin += length) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < length / 2; ++k, w *= turn) {
        const std::complex<double> odd = w * x[begin + k + length / 2];
        x[begin + k + length / 2] = x[begin + k] - odd;
        x[begin + k] += odd;
      }
    }
  }
}

/// Gaussian noise of `density`, in g²/Hz at each frequency, made frame by frame: random spectra,
/// overlapped by half under a sine window, whose squares add up to one.
std::vector<double> Noise(const auto& density, double seconds, unsigned seed) {
  constexpr size_t kFrame = 8192;
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> g(static_cast<size_t>(seconds * kRate) + kFrame);
  for (size_t begin = 0; begin + kFrame <= g.size(); begin += kFrame / 2) {
    Series frame(kFrame);
    for (size_t line = 1; line < kFrame / 2; ++line) {
      // Each line carries density × spacing of power: a line and its mirror image make a cosine of
      // twice the amplitude, whose two parts each carry a quarter of its power.
      const double spread = std::sqrt(density(line * double{kRate} / kFrame) * kRate / kFrame / 4);
      frame[line] = {spread * normal(random), spread * normal(random)};
      frame[kFrame - line] = std::conj(frame[line]);
    }
    Fourier(frame, 1);
    for (size_t n = 0; n < kFrame; ++n) {
      g[begin + n] += frame[n].real() * std::sin(std::numbers::pi * (n + 0.5) / kFrame);
    }
  }
  g.resize(static_cast<size_t>(seconds * kRate));
  return g;
}

double Level(const Profile& profile, double hz) {
  if (hz < profile.front().frequency || hz > profile.back().frequency) return 0;
  size_t to = 1;
  while (to + 1 < profile.size() && profile[to].frequency < hz) ++to;
  const auto& a = profile[to - 1];
  const auto& b = profile[to];
  const double along = std::log(hz / a.frequency) / std::log(b.frequency / a.frequency);
  return a.level * std::pow(b.level / a.level, std::clamp(along, 0.0, 1.0));
}

constexpr double kSeconds = 100;

TEST(Overtest, ASignalHeldAtTheProfileReadsWellWithinTheBounds) {
  for (const Profile* profile : {&kStandard, &kLowBand, &kToFiveHundred}) {
    for (const unsigned seed : {1U, 2U, 3U}) {
      const std::vector<double> g =
          Noise([&](double hz) { return Level(*profile, hz); }, kSeconds, seed);
      const Overtest overtest = OvertestOf(g, *profile);
      EXPECT_LT(overtest.overall_db, 0.6) << overtest;
      EXPECT_LT(overtest.band_db, 2.5) << overtest;
    }
  }
}

TEST(Overtest, SeesThreeSecondsSixDecibelsOverInAnyBand) {
  const struct {
    const Profile& profile;
    double from_hz, to_hz;  ///< A third-octave band.
  } cases[] = {
      {kStandard, 22.4, 28.2},     // The 25 Hz band, a few lines wide.
      {kStandard, 224, 282},       // 250 Hz.
      {kStandard, 1410, 1780},     // 1600 Hz.
      {kLowBand, 11.2, 14.1},      // 12.5 Hz in the fine range's profile, narrower still.
      {kToFiveHundred, 447, 500},  // The top band, cut short by the profile's end.
  };
  constexpr double kFrom = 40;
  constexpr double kLasting = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from_hz);
    const auto level = [&](double hz) { return Level(c.profile, hz); };
    std::vector<double> g = Noise(level, kSeconds, 7);
    // Three times the profile's power again in the band: 6 dB over it, for three seconds.
    const std::vector<double> extra =
        Noise([&](double hz) { return hz >= c.from_hz && hz < c.to_hz ? 3 * level(hz) : 0; },
              kLasting, 8);
    const size_t at = static_cast<size_t>(kFrom * kRate);
    for (size_t n = 0; n < extra.size(); ++n) g[at + n] += extra[n];

    const Overtest overtest = OvertestOf(g, c.profile);
    // The way up fails a band over +3 dB.
    EXPECT_GT(overtest.band_db, 3) << overtest;
    EXPECT_NEAR(overtest.at_seconds, kFrom, 2) << overtest;
    EXPECT_NEAR(std::log(overtest.band_hz / std::sqrt(c.from_hz * c.to_hz)), 0, std::log(1.6))
        << overtest;
  }
}

}  // namespace
}  // namespace spectra
