/*
 * Draws Fourier and shock response spectra on the recording page and reads the levels back from
 * the recorded lines. Most inputs are flat spectra built by Flat(), so one expected level holds at
 * every frequency that is probed. The Fourier tests share buffers that the plotting call sees
 * through views, and change them in place before they plot. The response tests feed time series
 * instead and compare with known levels of an oscillator. Both kinds set GphNum and DatGphNum
 * before they draw.
 */
#include "tests/operator/shock/results/shock_graphs_fixture.h"

namespace quorvel {
namespace {

using forms::kBlack;
using testing::IsEmpty;

/// A spectrum that is the same complex value in every line, as the engine scales it.
std::vector<float> Flat(std::complex<double> g, size_t lines, double per_unit = 0.00386) {
  // Each line takes two floats, real then imaginary. With the default scale 0.1 g becomes 0.1 *
  // 32768 / 0.00386, about 848912; with `per_unit` 1 the value is only multiplied by 32768.
  std::vector<float> spectrum(2 * lines);
  for (size_t line = 0; line < lines; ++line) {
    spectrum[2 * line] = static_cast<float>(g.real() * 32768 / per_unit);
    spectrum[2 * line + 1] = static_cast<float>(g.imag() * 32768 / per_unit);
  }
  return spectrum;
}

class Spectra : public ShockGraphTest {
 protected:
  Spectra() {
    GphNum = DatGphNum = kShockFourierGraph;
    // These are views of the vectors below, so a test may change elements and plot again, but a
    // vector that is resized must be assigned here anew.
    spectra = {one, two, drive, drive_series};
  }

  std::optional<double> LevelAt(forms::Color color, double frequency) const {
    return LogLevelAt(kShockFourierGraph, color, frequency);
  }

  std::vector<float> one = Flat({0.1, 0}, 7434);
  std::vector<float> two = Flat({0, 0.2}, 7434);
  std::vector<float> drive = Flat({1, 0}, 7434, 1);
  /// A drive pulse whose smoothed swing is 0.386 g.
  std::vector<float> drive_series = std::vector<float>(32769, 100);
  PulseSpectra spectra;
  SpectrumSetup setup{.control_peak = 30, .series_end = 32768, .duration = 1};
};

TEST_F(Spectra, EachSourceIsScaledToG) {
  // Lifts 100 samples from 100 to 200. The step of 100 counts is the 0.386 g by which the drive
  // case divides: 0.1158 / 3.86 = 0.03 g.
  std::fill_n(drive_series.begin() + 1000, 100, 200.0f);
  using enum ControlMode;
  // The average is taken before the magnitude: |0.1 + 0.2i| / 2 is 0.112 g, where the mean of the
  // two magnitudes would be 0.15 g. Extremal control takes the larger one.
  const struct {
    DataSrc source;
    ControlMode control;
    double level;
  } cases[] = {
      {DataSrc::kChannel1, kExtremal, 0.1},
      {DataSrc::kChannel2, kChannel1, 0.2},
      {DataSrc::kControl, kChannel1, 0.1},
      {DataSrc::kControl, kAverage, std::abs(std::complex(0.1, 0.2)) / 2},  // The complex mean.
      {DataSrc::kControl, kExtremal, 0.2},
      // The drive's whole spectrum at the control peak over ten times its swing.
      {DataSrc::kDrive, kAverage, 30 * 0.00386 / (10 * 0.386)},
  };
  for (const auto& [source, control, level] : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(source) << " " << static_cast<int>(control));
    page.Erase();
    GphTbl[kShockFourierGraph].trace1 = source;
    GphTbl[kShockFourierGraph].trace2 = DataSrc::kNone;
    setup.control = control;
    PlotSpectrum(spectra, setup);
    // The computed value is held to a millionth, the drawn line only to 1 %.
    EXPECT_NEAR(PlotDat1[100], level, 1e-6 * level);
    for (const double frequency : {20.0, 500.0, 5000.0}) {
      EXPECT_NEAR(*LevelAt(kTrace1Color, frequency), level, 0.01 * level) << frequency;
    }
    EXPECT_THAT(page.Lines(kTrace2Color), IsEmpty());
  }
}

TEST_F(Spectra, TraceBIsGreenAndTheTargetBlack) {
  PlotSpectrum(spectra, setup);
  EXPECT_NEAR(*LevelAt(kTrace1Color, 300), 0.1, 0.001);
  EXPECT_NEAR(*LevelAt(kTrace2Color, 300), 0.2, 0.002);
  // The line spacing is 44100 / 32768 Hz on the short frame and half of that on the long one,
  // which therefore needs 14860 lines to reach 10 kHz where the short one needs 7430.
  EXPECT_NEAR(LineDf, 1.3458252, 1e-7);

  page.Erase();
  const std::vector<float> spectrum = Flat({0.5, 0}, 14864, 1);
  PlotTargetSpectrum(spectrum, 14860, true);
  EXPECT_NEAR(LineDf, 0.6729125, 1e-7);
  EXPECT_NEAR(*LevelAt(kBlack, 9900), 0.5, 0.005);  // The long frame reaches 10 kHz.
}

TEST_F(Spectra, LinesTooLowForTheAxisFallOutOfThePlot) {
  one[2 * 1] = 0;
  one[2 * 50] = one[2 * 51] = 0;
  GphTbl[kShockFourierGraph].trace2 = DataSrc::kNone;
  PlotSpectrum(spectra, setup);
  const double line_df = LineDf;
  EXPECT_NEAR(*LevelAt(kTrace1Color, 50.5 * line_df), 0.01, 1e-6);  // Along the lower edge.
  EXPECT_NEAR(*LevelAt(kTrace1Color, 100 * line_df), 0.1, 0.001);
}

TEST_F(Spectra, NoSpectrumIsReadPastItsEnd) {
  setup.long_frame = true;
  setup.max_bin = 14860;
  std::vector<float> longer = Flat({0.1, 0}, 14861 + 20000);
  // The lines from 0 to `max_bin` are 14861, and the view ends with them. What follows is so
  // large, over 100000 g, that reading it would drive the trace to the upper edge.
  std::fill(longer.begin() + 2 * 14861, longer.end(), 1e12f);
  spectra.channel1 = spectra.channel2 = std::span(longer).first(2 * 14861);
  spectra.drive = {};
  for (const DataSrc source : {DataSrc::kChannel1, DataSrc::kControl, DataSrc::kDrive}) {
    page.Erase();
    GphTbl[kShockFourierGraph].trace1 = source;
    PlotSpectrum(spectra, setup);
    for (const auto& [from, to, pen] : page.Lines(kTrace1Color)) {
      ASSERT_GT(std::min(from.y, to.y), 1) << static_cast<int>(source) << " at " << from.x;
    }
  }
}

using ResponseSpectra = ShockGraphTest;

// Against an exact oscillator: a bare 10 g, 11 ms half sine followed by zeros, at Q 10.
TEST_F(ResponseSpectra, MeasuredSpectraStandAtTheirPeaks) {
  // The pulse takes 485 samples because 11 ms at 44.1 samples per ms is 485.1. It starts at index
  // 3 so that the offset is measured on zeros.
  std::vector<float> one(32769, 0), two(32769, 0);
  // After the three samples that give the offset.
  for (int i = 0; i < 485; ++i) {
    one[static_cast<size_t>(i + 3)] = Counts(-10 * std::sin(3.14159265358979 * i / 485.1));
    two[static_cast<size_t>(i + 3)] = one[static_cast<size_t>(i + 3)] / 2;
  }
  GphNum = DatGphNum = kShockResponseGraph;
  const ResponseSetup setup{
      ControlMode::kChannel1, Pulse, {0, 11, 100}, ShockDomain::kTwelfthOctaveQ10};
  PlotChannelSRS({one, two}, setup);
  const auto level = [&](forms::Color color, double frequency) {
    return *LogLevelAt(kShockResponseGraph, color, frequency);
  };
  EXPECT_NEAR(level(kTrace1Color, 16), 6.37, 0.07);
  EXPECT_NEAR(level(kTrace1Color, 64), 16.33, 0.17);
  EXPECT_NEAR(level(kTrace2Color, 64), 16.33 / 2, 0.09);

  page.Erase();
  GphTbl[kShockResponseGraph].trace1 = DataSrc::kDrive;  // Has no response spectrum.
  PlotChannelSRS({one, two}, setup);
  EXPECT_THAT(page.Lines(kTrace1Color), IsEmpty());
  // A source without a spectrum must not keep the other trace from being drawn.
  EXPECT_FALSE(page.Lines(kTrace2Color).empty());
}

TEST_F(ResponseSpectra, ProgrammedSpectrumOfAShockSpectrumPulseIsTheReference) {
  // Synthesizes `target` and `reference` anew for this pulse; the graph numbers are set after it.
  Enter({PulseShape::kShockSpectrum, 20, 10});
  GphNum = DatGphNum = kShockResponseGraph;
  PlotReferenceSRS(
      target, {ControlMode::kAverage, Pulse, reference.durations, ShockDomain::kThirdOctaveQ10});
  // The plateau above the knee at 105 Hz, 1.6036 times the peak.
  EXPECT_NEAR(*LogLevelAt(kShockResponseGraph, kBlack, 1000), 20 * 1.6036, 0.1);
}

}  // namespace
}  // namespace quorvel
