/*
 * Follows the capture of an equalisation from one calibration pulse. MeasuredCalPeak reads the
 * level from the received samples, CheckCapture weighs that peak against the voltage entered, and
 * CaptureEqualisation turns the received and target spectra into the response of the path.
 * Loopback supplies a path whose response is known, so the result can be compared bin by bin. A
 * capture that cannot be computed has to leave the equalisation untouched.
 */
#include <gmock/gmock.h>

#include <complex>
#include <numbers>
#include <vector>

#include "operator/shock/drive/capture.h"
#include "operator/shock/drive/correction.h"

namespace quorvel {
namespace {

using Complex = std::complex<double>;

/// The built-in calibration pulse looped back into channel 1 through a path that inverts, passes
/// 0.5 counts per target count and delays by 2.5 samples.
struct Loopback {
  static constexpr double kGain = 0.5;
  static constexpr double kDelay = 2.5;

  explicit Loopback(int32_t frame)
      : frame_len(frame),
        target(2 * frame + 1),
        received(2 * frame + 1),
        target_series(frame),
        received_series(frame) {
    // The target holds 40 for samples 0 to 44 and 8 up to sample 880, with zeros after that.
    for (int32_t i = 0; i <= 880; ++i) target_series[i] = i < 45 ? 40 : 8;
    // The samples carry the gain and the inversion but not the delay, which only the spectra below
    // have.
    for (int32_t i = 0; i < frame_len; ++i) received_series[i] = -kGain * target_series[i];
    for (int32_t bin = 0; bin < frame_len; ++bin) {
      // Magnitudes run from 30 to 79, so no bin is empty unless a test empties it.
      SetBin(target, bin, std::polar(30.0 + bin % 50, 0.3 + 0.01 * bin));
      SetBin(received, bin, -kGain * Path(bin) * BinOf(target, bin));
    }
  }
  // Real and imaginary parts alternate, so bin 3 is elements 6 and 7.
  static Complex BinOf(const std::vector<float>& spectrum, int32_t bin) {
    return {spectrum[2 * bin], spectrum[2 * bin + 1]};
  }
  static void SetBin(std::vector<float>& spectrum, int32_t bin, Complex value) {
    spectrum[2 * bin] = static_cast<float>(value.real());
    spectrum[2 * bin + 1] = static_cast<float>(value.imag());
  }
  /// What the equalisation must come out as: the path without its gain and inversion.
  Complex Path(int32_t bin) const {
    // A delay turns each bin in proportion to its number. Written as a phase it can be 2.5
    // samples, which moving whole samples could not give.
    return std::polar(1.0, -2 * std::numbers::pi * bin * kDelay / frame_len);
  }

  int32_t frame_len;
  std::vector<float> target, received, target_series, received_series;
};

TEST(EqualisationCapture, ALoopedBackPathIsMeasuredAsItsResponse) {
  for (const int32_t frame_len : {32768, 65536}) {
    Loopback loop(frame_len);
    // A target bin with nothing in it divides by a small number, not by zero.
    Loopback::SetBin(loop.target, 3, 0);
    Loopback::SetBin(loop.received, 3, 1);

    // 0.5 × 40 counts at 0.00386 g a count is 0.0772 g; the instrument, at 10 g a volt for this
    // interface, shows 7.72 mV.
    const double peak = MeasuredCalPeak(loop.received_series, false);
    EXPECT_NEAR(peak, 0.0772, 1E-9);
    const CaptureInputs inputs{
        .frame_len = frame_len, .entered_volts = 0.00772, .interface_type = "C", .received = true};
    ASSERT_EQ(CheckCapture(inputs, peak), CaptureVerdict::kGood);

    // The one element beyond the last bin keeps its −3 only if nothing writes past the frame.
    std::vector<float> eq(2 * frame_len + 1, -3);
    ASSERT_TRUE(
        CaptureEqualisation(eq, loop.target, loop.received, loop.target_series, inputs, peak));
    // Bin 3 is missing here because it was emptied above; it has its own expectation below.
    for (const int32_t bin : {0, 1, 100, frame_len / 2, frame_len - 1}) {
      EXPECT_NEAR(std::abs(Loopback::BinOf(eq, bin) - loop.Path(bin)), 0, 1E-5) << bin;
    }
    // c × (R / N) / (1E-7 + 1E-7 i), with c = -1.
    const double r = 1.0 / (frame_len - 1);
    // 1 / (1 + i) is (1 − i) / 2, hence the 2E-7 and the opposite signs of the two parts. With the
    // frame of 32768 they are about −152.6 and +152.6.
    EXPECT_NEAR(eq[6] / (-r / 2E-7), 1, 1E-5);
    EXPECT_NEAR(eq[7] / (r / 2E-7), 1, 1E-5);
    EXPECT_EQ(eq[2 * frame_len], -3) << "beyond the frame";
  }
}

TEST(EqualisationCapture, ACaptureThatWouldHoldNoNumberChangesNothing) {
  Loopback loop(32768);
  // Sample 22 is the middle of the 45 samples at 40. A zero there is enough for a refusal,
  // although the peak passed in is a believable one.
  loop.target_series[22] = 0;
  std::vector<float> eq(65536, -3);
  const CaptureInputs inputs{
      .frame_len = 32768, .entered_volts = 0.00772, .interface_type = "C", .received = true};
  EXPECT_FALSE(
      CaptureEqualisation(eq, loop.target, loop.received, loop.target_series, inputs, 0.0772));
  EXPECT_EQ(eq, std::vector<float>(65536, -3));
}

TEST(EqualisationCapture, OnlyAReceivedPulseOfBelievablePeakIsCaptured) {
  struct Case {
    const char* what;
    double volts;
    const char* letter;
    bool cal_pulse_file, received;
    double peak;
    CaptureVerdict verdict;
  };
  using enum CaptureVerdict;
  const Case cases[] = {
      {"no voltage", 0, "C", false, true, 1, kNoVoltage},
      {"a negative voltage, which would invert every test", -0.1, "C", true, true, 1, kNoVoltage},
      {"10 a volt, half", 0.1, "C", false, true, 0.5, kGood},
      {"10 a volt, below half", 0.1, "C", false, true, 0.49, kBad},
      {"10 a volt, four times", 0.1, "G", false, true, 4, kGood},
      {"10 a volt, above four times", 0.1, "A", false, true, 4.01, kBad},
      {"2 a volt", 0.1, "L", false, true, 0.1, kGood},
      {"2 a volt, above four times", 0.1, "H", false, true, 0.81, kBad},
      {"3.5 a volt for M without the pulse file", 0.1, "M", false, true, 1.4, kGood},
      {"3.5 a volt for D", 0.1, "D", false, true, 1.41, kBad},
      {"with the pulse file, any peak", 0.1, "C", true, true, 100, kGood},
      {"with the pulse file, a silent pulse", 0.1, "C", true, true, 0, kBad},
      {"with the pulse file, a missed pulse", 0.1, "C", true, false, 1, kBad},
      {"without it, a missed pulse", 0.1, "C", false, false, 1, kBad},
  };
  for (const Case& c : cases) {
    const CaptureInputs inputs{.frame_len = 32768,
                               .entered_volts = c.volts,
                               .interface_type = c.letter,
                               .cal_pulse_file = c.cal_pulse_file,
                               .received = c.received};
    EXPECT_EQ(CheckCapture(inputs, c.peak), c.verdict) << c.what;
  }
  // The factor for M depends on the pulse file: 2 with it, 3.5 without.
  EXPECT_EQ(CaptureFactor("M", true), 2);
  EXPECT_EQ(CaptureFactor("", false), 3.5);
}

TEST(EqualisationCapture, WithThePulseFileThePeakIsTakenWhereItsPlateauLies) {
  std::vector<float> received(6000);
  for (size_t i = 5090; i < 5095; ++i) received[i] = -100;
  // The plateau is samples 5090 to 5094. Reading either neighbour would swamp the expected 100 ×
  // 0.00386 = 0.386 g, which is given without its sign.
  received[5095] = received[5089] = 1E6;
  EXPECT_NEAR(MeasuredCalPeak(received, true), 0.386, 1E-9);
  // 5094 samples end at index 5093, one short of the plateau. The peak is then 0, which
  // CheckCapture refuses.
  EXPECT_EQ(MeasuredCalPeak(std::span(received).first(5094), true), 0);
}

}  // namespace
}  // namespace quorvel
