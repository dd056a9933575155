/*
 * Checks the step that turns the last pulse's drive into the next one. LastPulse builds a drive, a
 * reference and what two channels received through known plants; CorrectDriveSpectrum rewrites the
 * drive in place, and the tests play the result through the same plant on paper to see whether the
 * reference comes out. The other cases vary one input at a time: window, ramp, polarity, control
 * mode, and values that would divide by zero or overflow.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "operator/shock/drive/correction.h"

namespace quorvel {
namespace {

using Complex = std::complex<double>;

constexpr int32_t kFrame = 64;
// With 64 bins the corrected ones are 0 to 12 and 51 to 63, so the upper part reaches one bin
// further than the mirror of bin 12, which is 52. Bins 13 to 50 come out as zero.
constexpr int32_t kHighBin = 12;

Complex BinOf(const std::vector<float>& spectrum, int32_t bin) {
  return {spectrum[2 * bin], spectrum[2 * bin + 1]};
}

void SetBin(std::vector<float>& spectrum, int32_t bin, Complex value) {
  spectrum[2 * bin] = static_cast<float>(value.real());
  spectrum[2 * bin + 1] = static_cast<float>(value.imag());
}

/// A shaker and input path of flat gain, in received counts per drive count, and a delay.
struct Plant {
  double gain = 0;
  double delay = 0;  ///< samples
  // The gain is the same in every bin and the delay only turns the phase, so dividing by this
  // response undoes the plant exactly.
  Complex At(int32_t bin, int32_t frame_len) const {
    return std::polar(gain, -2 * std::numbers::pi * bin * delay / frame_len);
  }
};

/// The last pulse's drive and the reference, both with energy in every bin, and what two input
/// channels received of that drive through their own plants.
struct LastPulse {
  // Two plants let a test tell which channel was followed. Where that does not matter, the same
  // plant is passed twice.
  explicit LastPulse(Plant one, Plant two, int32_t frame_len = kFrame)
      : drive(2 * frame_len),
        target(2 * frame_len),
        received1(2 * frame_len),
        received2(2 * frame_len),
        window(frame_len, 1.0F) {
    // Magnitudes and phases differ from bin to bin, so a result written to the wrong bin would not
    // match. The upper bins are not conjugates of the lower ones; each is a case of its own.
    for (int32_t bin = 0; bin < frame_len; ++bin) {
      const Complex out = std::polar(900.0 + 10 * bin, 0.3 * bin);
      SetBin(drive, bin, out);
      SetBin(target, bin, std::polar(0.05 + 0.001 * bin, -0.2 * bin));
      SetBin(received1, bin, one.At(bin, frame_len) * out);
      SetBin(received2, bin, two.At(bin, frame_len) * out);
    }
  }
  // The drive is not among these spectra because it is passed separately, read as the last drive
  // and overwritten with the next. A LastPulse therefore serves one correction, unless the test
  // wants the changed drive.
  CorrectionSpectra Spectra() const { return {target, received1, received2, window}; }

  std::vector<float> drive, target, received1, received2, window;
};

// The remaining fields keep their defaults, with which the drive comes out inverted against the
// reference.
CorrectionInputs Inputs() { return {.frame_len = kFrame, .high_bin = kHighBin, .target_ratio = 1}; }

/// Whether `bin` lies in the corrected part of the frame: the band or its mirror.
bool Corrected(int32_t bin) { return bin <= kHighBin || bin >= kFrame - kHighBin - 1; }

TEST(DriveCorrection, OneStepGivesTheDriveThatReproducesTheReferenceThroughTheShaker) {
  const Plant plant{.gain = 0.8, .delay = 3.5};
  LastPulse pulse(plant, plant);
  ASSERT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), Inputs()));

  // The constant part is removed whatever the reference holds there, here 0.05.
  EXPECT_EQ(BinOf(pulse.drive, 0), Complex());
  for (int32_t bin = 1; bin < kFrame; ++bin) {
    const Complex drive = BinOf(pulse.drive, bin);
    if (!Corrected(bin)) {
      EXPECT_EQ(drive, Complex()) << bin;
      continue;
    }
    // Played again, the new drive comes back as the reference in g, inverted for polarity A.
    const Complex played = kGPerCount * plant.At(bin, kFrame) * drive;
    const Complex wanted = -BinOf(pulse.target, bin);
    EXPECT_NEAR(std::abs(played - wanted), 0, 1E-5 * std::abs(wanted)) << bin;
  }
}

TEST(DriveCorrection, TheWindowWeighsEachBinAndTheRampsFirstStepAimsAtHalf) {
  const Plant plant{.gain = 2, .delay = 0};
  LastPulse full(plant, plant);
  LastPulse first(plant, plant);
  for (int32_t bin = 0; bin < kFrame; ++bin) first.window[bin] = 0.25F;
  CorrectionInputs inputs = Inputs();
  inputs.target_ratio = 0.5;
  ASSERT_TRUE(CorrectDriveSpectrum(full.drive, full.Spectra(), inputs));
  inputs.first_ramp_step = true;
  ASSERT_TRUE(CorrectDriveSpectrum(first.drive, first.Spectra(), inputs));

  for (int32_t bin = 1; bin <= kHighBin; ++bin) {
    const Complex wanted = -0.5 * BinOf(full.target, bin) / (kGPerCount * plant.At(bin, kFrame));
    EXPECT_NEAR(std::abs(BinOf(full.drive, bin) - wanted), 0, 1E-5 * std::abs(wanted));
    // A quarter of the window, and half the aim.
    EXPECT_NEAR(std::abs(BinOf(first.drive, bin) - 0.125 * wanted), 0, 1E-5 * std::abs(wanted));
  }
}

// Either flag changed alone flips the sign and both together cancel, so the four rows cover every
// combination.
TEST(DriveCorrection, ThePolaritiesOfPulseAndShakerEachInvertTheDrive) {
  struct Case {
    bool polarity_a;
    bool negative_shaker_sign;
    double sign;
  };
  for (const Case& c :
       {Case{true, false, -1}, Case{false, false, 1}, Case{true, true, 1}, Case{false, true, -1}}) {
    const Plant plant{.gain = 1, .delay = 0};
    LastPulse pulse(plant, plant);
    CorrectionInputs inputs = Inputs();
    inputs.polarity_a = c.polarity_a;
    inputs.negative_shaker_sign = c.negative_shaker_sign;
    ASSERT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), inputs));
    const Complex played = kGPerCount * BinOf(pulse.drive, 5);
    EXPECT_NEAR(std::abs(played - c.sign * BinOf(pulse.target, 5)), 0, 1E-6)
        << c.polarity_a << c.negative_shaker_sign;
  }
}

// Gains of 1 and 3 make the choice visible, and their average is 2. In the extremal mode the
// channel with the larger maximum is followed, so 5.1 against 5 takes channel 1, while the tie at
// 5 takes channel 2.
TEST(DriveCorrection, TheControlModeChoosesWhichChannelTheDriveFollows) {
  const Plant one{.gain = 1, .delay = 0};
  const Plant two{.gain = 3, .delay = 0};
  struct Case {
    ControlMode mode;
    float amax1, amax2;
    double gain;  ///< Of the path the correction aims through.
  };
  for (const Case& c :
       {Case{ControlMode::kChannel1, 0, 0, 1}, Case{ControlMode::kChannel2, 0, 0, 3},
        Case{ControlMode::kAverage, 0, 0, 2}, Case{ControlMode::kExtremal, 5.1F, 5, 1},
        Case{ControlMode::kExtremal, 5, 5, 3}}) {
    LastPulse pulse(one, two);
    CorrectionInputs inputs = Inputs();
    inputs.control = c.mode;
    inputs.amax1 = c.amax1;
    inputs.amax2 = c.amax2;
    ASSERT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), inputs));
    const Complex played = kGPerCount * c.gain * BinOf(pulse.drive, 7);
    EXPECT_NEAR(std::abs(played + BinOf(pulse.target, 7)), 0, 1E-6) << static_cast<int>(c.mode);
  }
}

TEST(DriveCorrection, WithoutAReferenceOrAControlChannelTheDriveIsKept) {
  const Plant plant{.gain = 1, .delay = 0};
  LastPulse pulse(plant, plant);
  const std::vector<float> before = pulse.drive;
  CorrectionInputs inputs = Inputs();
  inputs.target_ratio = 0;
  // The refusal comes before anything is written: even bin 0, which a correction clears, keeps its
  // value.
  EXPECT_FALSE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), inputs));
  EXPECT_EQ(pulse.drive, before);

  inputs = Inputs();
  inputs.control = ControlMode::kResonanceDwell;
  // A mode without a control channel still counts as success. Bin 0 is cleared, but the other bins
  // stay as they were, including those from 13 to 50 that a correction would set to zero.
  EXPECT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), inputs));
  EXPECT_EQ(BinOf(pulse.drive, 0), Complex());
  EXPECT_TRUE(std::equal(pulse.drive.begin() + 2, pulse.drive.end(), before.begin() + 2));
}

TEST(DriveCorrection, ASilentBinOrAHugeDriveStaysFinite) {
  const Plant plant{.gain = 1, .delay = 0};
  LastPulse pulse(plant, plant);
  // Both channels are silenced, so no control mode could find a response to divide by. The bin is
  // dropped from the drive instead of growing without limit.
  SetBin(pulse.received1, 4, 0);
  SetBin(pulse.received2, 4, 0);
  pulse.drive[2 * 6] = INFINITY;
  // 1E30 fits in a float but its square does not, and the drive in this bin is already infinite.
  // Both parts must still come out as finite numbers.
  SetBin(pulse.received1, 6, 1E30);
  SetBin(pulse.received2, 6, 1E30);
  ASSERT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), Inputs()));
  EXPECT_EQ(BinOf(pulse.drive, 4), Complex());
  EXPECT_TRUE(std::isfinite(pulse.drive[2 * 6]) && std::isfinite(pulse.drive[2 * 6 + 1]));
}

TEST(DriveCorrection, TheLongFrameEndsAtTheViewsLastElement) {
  constexpr int32_t kLong = 65536;
  const Plant plant{.gain = 1, .delay = 0};
  LastPulse pulse(plant, plant, kLong);
  constexpr float kSentinel = 12345;
  // The sentinel sits at element 131072, directly after the imaginary part of bin 65535, so a loop
  // running one bin too far would overwrite it.
  pulse.drive.push_back(kSentinel);
  CorrectionInputs inputs = Inputs();
  inputs.frame_len = kLong;
  inputs.high_bin = 800;
  ASSERT_TRUE(CorrectDriveSpectrum(pulse.drive, pulse.Spectra(), inputs));
  EXPECT_EQ(pulse.drive[2 * kLong], kSentinel);
  // The last bin mirrors bin 1 and is corrected like it.
  EXPECT_NEAR(std::abs(kGPerCount * BinOf(pulse.drive, kLong - 1) + BinOf(pulse.target, kLong - 1)),
              0, 1E-6);
  // With a high bin of 800 the upper part starts at bin 65536 − 801 = 64735, which makes this the
  // last bin that is cleared.
  EXPECT_EQ(BinOf(pulse.drive, kLong - 802), Complex());
}

}  // namespace
}  // namespace quorvel
