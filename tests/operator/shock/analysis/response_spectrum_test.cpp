/*
 * Compares computed shock spectra with answers known in advance: a half sine against the exact
 * oscillator, a sine against its resonance, and a programmed spectrum against its plateau and
 * slope. ResponseRecord is checked by itself for the step before a spectrum, where a source is
 * chosen, brought to g and freed of its zero. SourceSpectrum then joins the two, measuring or
 * programming according to the pulse shape. Band numbers follow the octaves: band n lies at
 * 2^(n/3) Hz in thirds and at 2^(n/12) Hz in twelfths.
 */
#include "operator/shock/analysis/response_spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/operator/shock/analysis/exact_oscillator.h"

namespace quorvel {
namespace {

constexpr double kRate = 44100;

/// A half sine of `peak` g lasting `ms`, then zeros to the end of a 750 ms frame.
std::vector<double> HalfSine(double peak, double ms) {
  std::vector<double> record(32768);
  // 11 ms is 485.1 samples, and the fraction is kept so that the sine has its true length. Sample
  // 485 is then the last one written, about 0.006 g for a peak of 10.
  const double samples = ms * kRate / 1000;
  for (size_t i = 0; i < record.size() && static_cast<double>(i) < samples; ++i) {
    record[i] = peak * std::sin(std::numbers::pi * static_cast<double>(i) / samples);
  }
  return record;
}

std::vector<double> Sine(double peak, double hz, double seconds) {
  std::vector<double> record(static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < record.size(); ++i) {
    record[i] = peak * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate);
  }
  return record;
}

// Gives a band number and not an index, so the first band is added to the offset of the peak.
// Between equal peaks the lowest band wins.
int LargestBand(const ResponseSpectrum& spectrum) {
  const auto most = std::max_element(spectrum.peaks.begin(), spectrum.peaks.end());
  return spectrum.bands.first + static_cast<int>(most - spectrum.peaks.begin());
}

TEST(ResponseSpectrum, HalfSineGivesTheExactOscillatorsPeaks) {
  const std::vector<double> pulse = HalfSine(10, 11);
  const ResponseSpectrum thirds = ResponseSpectrumOf(pulse, BandsOf(ShockDomain::kThirdOctaveQ10));
  // 16 Hz, 64 Hz and 2048 Hz: below the pulse the residual swing, near it the overshoot, far above
  // it the pulse itself.
  EXPECT_NEAR(thirds.At(12), 6.37, 0.01 * 6.37);
  EXPECT_NEAR(thirds.At(18), 16.33, 0.01 * 16.33);
  EXPECT_NEAR(thirds.At(33), 10.00, 0.01 * 10.00);

  // The exact response covers the same 32768 samples, 0.743 s, so the swing left after the pulse
  // counts on both sides. The tolerance is 1 % of each exact value, which holds the small peaks of
  // the low bands as tightly as the large ones.
  for (const ShockDomain domain :
       {ShockDomain::kTwelfthOctaveQ10, ShockDomain::kTwelfthOctaveQ50}) {
    const SpectrumBands bands = BandsOf(domain);
    const ResponseSpectrum spectrum = ResponseSpectrumOf(pulse, bands);
    for (int band = bands.first; band <= bands.last; ++band) {
      const double exact =
          exact::HalfSineResponse(10, 0.011, bands.Frequency(band), bands.damping, 32768 / kRate);
      EXPECT_NEAR(spectrum.At(band), exact, 0.01 * exact)
          << bands.Frequency(band) << " Hz at damping " << bands.damping;
    }
  }
}

// A resonance builds up with a time constant of Q/π cycles, about 16 for Q 50. Half a second at
// 1024 Hz is 512 cycles, so both oscillators have long settled at about Q times the 1 g input.
// Band 120 is 2^10 = 1024 Hz and band 84 is 2^7 = 128 Hz.
TEST(ResponseSpectrum, SineBuildsUpToQTimesItsLevelInItsOwnBand) {
  const std::vector<double> sine = Sine(1, 1024, 0.5);
  const ResponseSpectrum q10 = ResponseSpectrumOf(sine, BandsOf(ShockDomain::kTwelfthOctaveQ10));
  const ResponseSpectrum q50 = ResponseSpectrumOf(sine, BandsOf(ShockDomain::kTwelfthOctaveQ50));
  EXPECT_NEAR(q10.At(120), 10.0, 0.1);
  EXPECT_NEAR(q50.At(120), 49.9, 0.5);
  EXPECT_EQ(LargestBand(q10), 120);
  EXPECT_EQ(LargestBand(q50), 120);

  // Lower down, with a few samples per period less to lose, the peak stays in its band too.
  EXPECT_EQ(
      LargestBand(ResponseSpectrumOf(Sine(1, 128, 0.5), BandsOf(ShockDomain::kTwelfthOctaveQ10))),
      84);
}

TEST(ResponseSpectrum, BandsOfEachDomain) {
  // Thirds run from band 7, 2^(7/3) = 5.04 Hz, to band 33 at 2048 Hz. Twelfths run from band 28,
  // the same 5.04 Hz, to band 131 at 1933 Hz. The time domain has bands as well, equal to the
  // twelfths at Q 50.
  const struct {
    ShockDomain domain;
    int count;
    float lowest, highest;
    double q;
  } cases[] = {
      {ShockDomain::kThirdOctaveQ10, 27, 5.04F, 2048, 10},
      {ShockDomain::kTwelfthOctaveQ10, 104, 5.04F, 1933, 10},
      {ShockDomain::kTwelfthOctaveQ50, 104, 5.04F, 1933, 50},
      {ShockDomain::kTime, 104, 5.04F, 1933, 50},
  };
  for (const auto& c : cases) {
    const SpectrumBands bands = BandsOf(c.domain);
    EXPECT_EQ(bands.Count(), c.count);
    EXPECT_NEAR(bands.Frequency(bands.first), c.lowest, 0.005);
    EXPECT_NEAR(bands.Frequency(bands.last), c.highest, 0.5);
    // Damping 0.05 is Q 10 and damping 0.01 is Q 50.
    EXPECT_NEAR(1 / (2 * bands.damping), c.q, 1e-9);
  }
}

// The knee is 1050 divided by the duration in ms, and the plateau is 1.6036 times the peak. The
// exponent is 12 dB written as a power of frequency: 2^1.993156 = 3.981 = 10^(12/20).
TEST(ProgrammedSpectrum, PlateauAboveTheKneeAndTwelveDbAnOctaveBelow) {
  // 10 g over 5.25 ms: the knee at 200 Hz.
  const ShockPulse pulse{.shape = PulseShape::kShockSpectrum, .peak = 10, .duration = 5.25F};
  const SpectrumBands bands = BandsOf(ShockDomain::kTwelfthOctaveQ10);
  const ResponseSpectrum spectrum = ProgrammedSpectrum(pulse, bands);
  const double plateau = 16.036;
  for (int band = bands.first; band <= bands.last; ++band) {
    const double hz = bands.Frequency(band);
    // Both branches give the plateau at the knee, so it does not matter which of them a band
    // exactly on it takes.
    const double expected = hz > 200 ? plateau : plateau * std::pow(hz / 200, 1.993156);
    EXPECT_NEAR(spectrum.At(band), expected, 1e-9 * plateau) << hz << " Hz";
  }
  EXPECT_NEAR(spectrum.At(bands.last), plateau, 1e-9);
  // An octave and two octaves below the knee (100 Hz is band 80).
  const SpectrumBands thirds = BandsOf(ShockDomain::kThirdOctaveQ10);
  const ShockPulse knee_at_256{
      .shape = PulseShape::kShockSpectrum, .peak = 10, .duration = 1050.0F / 256};
  // Band 24 is exactly 256 Hz, which puts a band on the knee. Bands 21 and 18 are 128 and 64 Hz,
  // where 0.251 and 0.063 of the plateau remain.
  const ResponseSpectrum third = ProgrammedSpectrum(knee_at_256, thirds);
  EXPECT_NEAR(third.At(24), plateau, 1e-3);  // 256 Hz: the knee itself, on the rising branch
  EXPECT_NEAR(third.At(21) / plateau, std::pow(0.5, 1.993156), 1e-4);
  EXPECT_NEAR(third.At(18) / plateau, std::pow(0.25, 1.993156), 1e-4);
}

TEST(ResponseRecord, EachSourceInGWithoutTheChannelsZero) {
  // Channel 1 rests at 100 counts and swings 300 down; channel 2 rests at −50 and swings 200 up.
  std::vector<float> one(10, 100);
  std::vector<float> two(10, -50);
  std::vector<float> reference(10, 0);
  one[5] = -200;
  two[5] = 150;
  reference[5] = 2;
  const PulseSeries series{one, two, reference};
  const double g = 0.00386;

  // In the first two rows the control mode names the other channel, so a source that followed it
  // would fail. For the average the zero is (100 − 50) / 2 = 25 counts and the pulse (−200 + 150)
  // / 2 = −25, which leaves −50. The reference is in g already and is not scaled.
  const struct {
    SpectrumSource source;
    ControlMode control;
    double at_pulse;
  } cases[] = {
      {SpectrumSource::kChannel1, ControlMode::kChannel2, -300 * g},
      {SpectrumSource::kChannel2, ControlMode::kChannel1, 200 * g},
      {SpectrumSource::kControl, ControlMode::kChannel1, -300 * g},
      {SpectrumSource::kControl, ControlMode::kChannel2, 200 * g},
      {SpectrumSource::kControl, ControlMode::kAverage, -50 * g},
      // The larger magnitude, whatever its sign; the zero of channel 1, larger at the start.
      {SpectrumSource::kControl, ControlMode::kExtremal, -300 * g},
      {SpectrumSource::kReference, ControlMode::kChannel1, 2},
  };
  for (const auto& c : cases) {
    // 7.9 samples of record: samples 1 to 7.
    const std::vector<double> record = ResponseRecord(series, c.source, c.control, 7.9);
    ASSERT_EQ(record.size(), 7U);
    EXPECT_NEAR(record[4], c.at_pulse, 1e-9) << static_cast<int>(c.source);
    EXPECT_NEAR(record[0], 0, 1e-9);
  }

  // Where channel 2 is the larger at the frame's start, its zero is taken.
  std::vector<float> quiet(10, 10);
  // At the start −50 outweighs 10 and becomes the zero. At the pulse −290 outweighs 150, which
  // leaves −290 + 50 = −240 counts.
  quiet[5] = -290;
  const std::vector<double> extremal =
      ResponseRecord({quiet, two, reference}, SpectrumSource::kControl, ControlMode::kExtremal, 9);
  EXPECT_NEAR(extremal[4], -240 * g, 1e-9);
  EXPECT_NEAR(extremal[0], 0, 1e-9);
}

TEST(SourceSpectrum, TheShockSpectrumReferenceIsShownAsProgrammed) {
  std::vector<float> reference(2000, 0);
  for (size_t i = 0; i < 485; ++i) {
    reference[i] =
        static_cast<float>(10 * std::sin(std::numbers::pi * static_cast<double>(i) / 485.1));
  }
  // The channels can be empty because only the reference is asked for. The durations add up to 41
  // ms, 1808 samples, which the 2000 of the reference cover.
  const PulseSeries series{{}, {}, reference};
  const SegmentDurations durations{.pre_pulse = 0, .pulse = 11, .post_pulse = 30};
  ShockPulse pulse{.shape = PulseShape::kHalfSine, .peak = 10, .duration = 11};

  const ResponseSpectrum measured =
      SourceSpectrum(series, SpectrumSource::kReference, ControlMode::kAverage, pulse, durations,
                     ShockDomain::kThirdOctaveQ10);
  EXPECT_NEAR(measured.At(33), 10, 0.1);

  // The samples stay the same half sine and only the shape changes, so a move from 10 to 16.036
  // proves that the pulse's settings were used instead of the series. The knee for 11 ms is about
  // 95 Hz, far below the 2048 Hz of band 33.
  pulse.shape = PulseShape::kShockSpectrum;
  const ResponseSpectrum programmed =
      SourceSpectrum(series, SpectrumSource::kReference, ControlMode::kAverage, pulse, durations,
                     ShockDomain::kThirdOctaveQ10);
  EXPECT_NEAR(programmed.At(33), 16.036, 1e-6);
}

}  // namespace
}  // namespace quorvel
