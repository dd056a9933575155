#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/dsp/fft.h"
#include "operator/shock/drive/correction.h"
#include "tests/operator/shock/drive/shaker_model.h"

// The run's own loop, pulse by pulse, through a shaker of known gain with about a count of noise at
// its input: the equalisation ramp to its level, then the full-level pulses. The engine aligns what
// it receives with what it played, so the loop has no delay of its own.

namespace quorvel {
namespace {

constexpr int32_t kFrame = 32768;
constexpr double kRate = 44100;

/// About 130 drive counts per g, as the interface units have.
constexpr double kDriveCountsPerG = 130;
constexpr double kNoiseCounts = 1;

/// A half sine of 30 g and 11 ms after 5 ms of rest, where a pre-pulse would rise, and a control
/// band for a cutoff of 2000 Hz. A corrected drive begins before the pulse it makes.
constexpr double kPeak = 30;
constexpr int32_t kPulseSamples = 485;
constexpr int32_t kLead = 220;
constexpr double kLowEdgeHz = 900;
constexpr double kHighEdgeHz = 7200;

/// 1 up to the lower edge, a raised cosine on a log axis to the upper, mirrored.
std::vector<float> ControlWindow(int32_t& high_bin) {
  const double low = kLowEdgeHz * kFrame / kRate;
  const double high = kHighEdgeHz * kFrame / kRate;
  high_bin = static_cast<int32_t>(high);
  std::vector<float> window(kFrame);
  for (int32_t i = 0; i <= kFrame / 2; ++i) {
    double w = 1;
    if (i > high) {
      w = 0;
    } else if (i > low) {
      w = 0.5 * (1 + std::cos(std::numbers::pi * std::log(i / low) / std::log(high / low)));
    }
    window[i] = static_cast<float>(w);
    if (i > 0) window[kFrame - i] = static_cast<float>(w);
  }
  return window;
}

/// Flat, or with a resonance of Q 10 inside the control band.
struct Shaker {
  /// Received counts for the drive, and the table's true acceleration in g.
  void Play(const std::vector<float>& drive) {
    constexpr double kGain = 1 / (kDriveCountsPerG * kGPerCount);
    const std::vector<float> motion = ShakenBy(drive, resonant);

    std::normal_distribution<double> noise(0, kNoiseCounts);
    received.assign(kFrame, 0);
    true_peak = 0;
    for (int32_t i = 0; i < kFrame; ++i) {
      const double counts = kGain * motion[i];
      true_peak = std::max(true_peak, std::abs(counts * kGPerCount));
      received[i] = static_cast<float>(counts + noise(random));
    }
  }
  bool resonant = false;
  std::mt19937 random;
  std::vector<float> received;
  double true_peak = 0;
};

struct RunResult {
  bool shut_down = false;
  bool stated_limit_trips = false;  ///< The growth limit without the program's own rise.
  std::vector<double> full_level_peaks;
};

/// A ramp to `level_db` below the full level, then five full-level pulses.
RunResult RunTest(double level_db, bool resonant, unsigned seed) {
  const double level = std::pow(10, level_db / 20);
  std::vector<float> reference(kFrame);
  for (int32_t i = 0; i < kPulseSamples; ++i) {
    reference[kLead + i] =
        static_cast<float>(kPeak * std::sin(std::numbers::pi * i / kPulseSamples));
  }
  CorrectionInputs inputs{.frame_len = kFrame, .control = ControlMode::kChannel1};
  const std::vector<float> window = ControlWindow(inputs.high_bin);
  const std::vector<float> target = SpectrumOf(reference);

  // What the loop check leaves: a small drive of the right shape and the wrong sign.
  std::vector<float> drive(kFrame);
  for (int32_t i = 0; i < kFrame; ++i) drive[i] = 0.05F * reference[i] * kDriveCountsPerG;
  DriveHistory history{.peak = *std::ranges::max_element(drive)};

  // Four pulses at a quarter of the level, aiming at half of that, then a half, three quarters,
  // the level itself, and the full pulses.
  std::vector<std::pair<double, bool>> ratios(4, {level / 4, true});
  for (const double step : {0.5, 0.75, 1.0}) ratios.emplace_back(level * step, false);
  ratios.insert(ratios.end(), 5, {1.0, false});

  Shaker shaker{.resonant = resonant, .random = std::mt19937(seed)};
  RunResult result;
  for (const auto& [ratio, first_step] : ratios) {
    shaker.Play(drive);
    if (inputs.target_ratio == 1) result.full_level_peaks.push_back(shaker.true_peak);
    const std::vector<float> received = SpectrumOf(shaker.received);
    std::vector<float> drive_spectrum = SpectrumOf(drive);
    inputs.target_ratio = ratio;
    inputs.first_ramp_step = first_step;
    CorrectDriveSpectrum(drive_spectrum, {target, received, received, window}, inputs);
    drive = SeriesOf(drive_spectrum);

    const float peak_before = history.previous_peak;
    const DriveCheck check = ShapeAndCheckDrive(drive,
                                                {.frame_len = kFrame,
                                                 .reference_len = kLead + kPulseSamples,
                                                 .duration_ms = 11,
                                                 .target_ratio = ratio,
                                                 .aim = AimedRatio(inputs)},
                                                history);
    if (peak_before > 0 && history.peak / peak_before >= (ratio == 1 ? 2 : 4)) {
      result.stated_limit_trips = true;
    }
    if (check.ShutDown()) {
      result.shut_down = true;
      break;
    }
  }
  shaker.Play(drive);
  result.full_level_peaks.push_back(shaker.true_peak);
  return result;
}

TEST(ShockLoop, EveryFullPulseReachesItsPeakAndTheProgramsOwnStepsNeverShutTheDriveDown) {
  constexpr int kRuns = 8;
  for (const bool resonant : {false, true}) {
    for (const double level_db : {-3.0, -8.0}) {
      const std::string what =
          (resonant ? "Q 10, " : "flat, ") + std::to_string(static_cast<int>(level_db)) + " dB";
      int stated_trips = 0;
      double worst = 0;
      for (unsigned seed = 1; seed <= kRuns; ++seed) {
        const RunResult run = RunTest(level_db, resonant, seed);
        ASSERT_FALSE(run.shut_down) << what << ", run " << seed;
        ASSERT_EQ(run.full_level_peaks.size(), 5U);
        for (const double peak : run.full_level_peaks) {
          EXPECT_NEAR(peak, kPeak, 0.03 * kPeak) << what << ", run " << seed;
          worst = std::max(worst, std::abs(peak / kPeak - 1));
        }
        stated_trips += run.stated_limit_trips;
      }
      // The stated limit alone trips on -8 dB every time, since the level rises by 2.51 at once.
      if (level_db == -8.0) {
        EXPECT_EQ(stated_trips, kRuns) << what;
      }
      std::printf(
          "%s: full-level peaks within %.2f %%; the stated growth limit alone would have "
          "tripped in %d of %d runs\n",
          what.c_str(), 100 * worst, stated_trips, kRuns);
    }
  }
}

}  // namespace
}  // namespace quorvel
