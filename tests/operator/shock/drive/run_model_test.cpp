#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/dsp/fft.h"
#include "operator/shock/analysis/alarm_window.h"
#include "operator/shock/analysis/noise_floor.h"
#include "operator/shock/analysis/ramp_checks.h"
#include "operator/shock/analysis/received_pulse.h"
#include "operator/shock/drive/correction.h"
#include "operator/shock/drive/loop_drive.h"
#include "operator/shock/pulse/control_band.h"
#include "operator/shock/pulse/kinematics.h"
#include "operator/shock/pulse/target.h"
#include "tests/operator/shock/drive/shaker_model.h"

// A whole shock run, stage by stage as the test screen takes it, through a shaker of known gain
// with about a count of noise at its input: two noise pulses, the loop check from the first small
// drive, the equalisation ramp with its own counters, levels and tolerance, then five full-level
// pulses, each drive corrected from the pulse before. The engine aligns what it receives with what
// it played, so the loop has no delay of its own. Judged by the table's true acceleration.

namespace quorvel {
namespace {

/// About 130 drive counts per g, as the interface units have.
constexpr double kDriveCountsPerG = 130;
constexpr double kNoiseCounts = 1;
constexpr int kFullPulses = 5;
constexpr int kMostRampPulses = 40;

/// The engine's output, the amplifier and the shaker, and an accelerometer that reads the table,
/// or the table turned over on a system of negative polarity.
struct Shaker {
  void Play(const std::vector<float>& drive) {
    const auto frame = static_cast<int32_t>(drive.size());
    const std::vector<float> motion = ShakenBy(drive, resonant);

    std::normal_distribution<double> noise(0, kNoiseCounts);
    table.assign(frame, 0);
    received.assign(frame, 0);
    for (int32_t i = 0; i < frame; ++i) {
      // The engine plays the drive turned over.
      table[i] = -motion[i] / kDriveCountsPerG;
      const double read = inverted ? -table[i] : table[i];
      received[i] = static_cast<float>(read / kGPerCount + noise(random));
    }
  }

  bool resonant = false;
  bool inverted = false;
  std::mt19937 random;
  std::vector<double> table;  ///< g
  std::vector<float> received;
};

struct Case {
  const char* name;
  ShockPulse pulse;
  double level_db = -3;
  bool resonant = false;
  bool inverted = false;
  double cutoff = 2000;  ///< Hz; 0 is automatic.
  bool judged = true;    ///< Its true peak must be within 3 % of the reference's, and its trace.
};

struct Outcome {
  std::string failure;  ///< Where the run stopped, if it did.
  int loop_pulses = 0;
  int ramp_pulses = 0;
  std::vector<double> peaks;  ///< Of each full pulse, over the reference's peak.
  double worst_trace = 0;     ///< Of the full pulses: the largest error over the reference's peak.
};

/// What the test screen tells the correction and the measurement of the shaker's polarity: its sign
/// is -1 for a system of positive polarity, and the flag says that the sign is negative.
bool SystemFlag(bool negative_system) { return !negative_system; }

Outcome RunTest(const Case& c, unsigned seed) {
  const ShockPulse& pulse = c.pulse;
  const int32_t frame = FrameLen(pulse.long_frame);
  std::vector<float> reference(frame + 1);
  const Target made = SynthesizeTarget(pulse, reference).value();
  reference.resize(frame);
  const std::vector<float> target = SpectrumOf(reference);
  const ControlBand band = ControlBandOf(c.cutoff, pulse, frame);
  std::vector<float> window(frame);
  FillControlWindow(band, frame, window);

  MeasureSetup setup{.pulse = pulse,
                     .durations = made.segments.durations,
                     .target_length = made.indices.length,
                     .control = ControlMode::kChannel1,
                     .alarms_on = true,
                     .alarm_offset = 10,
                     .abort_offset = 20,
                     .negative_shaker_sign = SystemFlag(c.inverted)};
  setup.channels[1] = {.sensitivity = 100, .alarm = true, .abort = true};
  ReceivedPulse last;
  Shaker shaker{.resonant = c.resonant, .inverted = c.inverted, .random = std::mt19937(seed)};
  Outcome outcome;

  // Two silent pulses.
  std::vector<float> drive(frame);
  const NoiseBand noise_band = NoiseBandAround(TargetPeakBin(target, PeakSearchEnd(frame)));
  double sums[2] = {};
  for (double& sum : sums) {
    shaker.Play(drive);
    const std::vector<float> received = SpectrumOf(shaker.received);
    sum = ControlNoiseSum(received, received, ControlMode::kChannel1, noise_band);
  }
  const double floor = NoiseFloorOf(sums[0], sums[1]);
  if (!QuietEnough(TargetBandLevel(target, noise_band), floor)) return {.failure = "noise"};
  setup.mode = ShockRunMode::kNoiseCheck;
  MeasurePulse({shaker.received, {}, reference}, setup, last);
  const double noise_displacement = last.control.displacement;

  // The loop check, doubling the first small drive until the loop answers.
  const ShapeFactors factors = FactorsOf(pulse).value();
  const auto displacement = static_cast<float>(factors.displacement * (pulse.peak / 10) *
                                               (pulse.duration / 10) * (pulse.duration / 10));
  const int sign = pulse.polarity_a ? -1 : 1;  // the marker came back positive
  float peak = FirstLoopDrive(reference, drive, made.segments.durations, sign).target_peak;
  float level = kFirstLoopDriveCounts;
  setup.mode = ShockRunMode::kLoopCheck;
  for (int number = 1;; ++number) {
    shaker.Play(drive);
    MeasurePulse({shaker.received, {}, reference}, setup, last);
    outcome.loop_pulses = number;
    const bool low = LoopResponseLow({.mean_acceleration = static_cast<float>(last.loop_mean),
                                      .displacement = static_cast<float>(last.control.displacement),
                                      .noise_floor = static_cast<float>(floor),
                                      .noise_displacement = static_cast<float>(noise_displacement),
                                      .programmed_peak = pulse.peak,
                                      .programmed_displacement = displacement});
    if (!low) break;
    if (number + 1 >= kLoopCheckGivesUpAt) return {.failure = "loop check"};
    DoubleDrive(drive);
    level *= 2;
    peak = level;
  }

  DriveHistory history{.peak = peak};
  CorrectionInputs inputs{.frame_len = frame,
                          .high_bin = band.high_bin,
                          .polarity_a = pulse.polarity_a,
                          .negative_shaker_sign = SystemFlag(c.inverted),
                          .control = ControlMode::kChannel1};
  const auto correct = [&](double ratio, bool first_step) {
    std::vector<float> spectrum = SpectrumOf(drive);
    inputs.target_ratio = ratio;
    inputs.first_ramp_step = first_step;
    inputs.amax1 = static_cast<float>(last.channel1.peak);
    const std::vector<float> received = SpectrumOf(shaker.received);
    CorrectDriveSpectrum(spectrum, {target, received, received, window}, inputs);
    drive = SeriesOf(spectrum);
    return !ShapeAndCheckDrive(drive,
                               {.frame_len = frame,
                                .reference_len = made.indices.length,
                                .duration_ms = pulse.duration,
                                .target_ratio = ratio,
                                .aim = AimedRatio(inputs)},
                               history)
                .ShutDown();
  };

  // The ramp: four pulses at its first step, then a step higher each, until the control signal
  // stays inside its band at the equalisation level.
  setup.mode = ShockRunMode::kEqualizing;
  const AlarmWindow tolerance = AlarmWindowOf(made.segments.durations, 10, true);
  int step = 0;
  int first_step_pulses = 0;
  for (;;) {
    if (first_step_pulses >= kRampStepsToLevel) {
      ++step;
    } else {
      step = 1;
      ++first_step_pulses;
    }
    const double ratio = RampPulseRatio(step, c.level_db, last.control.peak, pulse.peak);
    if (!correct(ratio, first_step_pulses == 1 && step == 1)) return {.failure = "ramp drive"};
    shaker.Play(drive);
    setup.target_ratio = ratio;
    MeasurePulse({shaker.received, {}, reference}, setup, last);
    outcome.ramp_pulses += 1;
    if (!tolerance.Inside(last.channel1.abort_count)) return {.failure = "channel abort"};
    if (tolerance.Inside(last.control.alarm_count) && step >= kRampStepsToLevel) break;
    if (outcome.ramp_pulses == kMostRampPulses) return {.failure = "ramp never settles"};
  }

  // The full test.
  double reference_peak = 0;
  for (const float g : reference) reference_peak = std::max(reference_peak, double{g});
  const double turned = pulse.polarity_a ? 1 : -1;
  setup.mode = ShockRunMode::kFullTestFiring;
  setup.target_ratio = 1;
  for (int fired = 0; fired < kFullPulses; ++fired) {
    if (!correct(1, false)) return {.failure = "full test drive"};
    shaker.Play(drive);
    double true_peak = 0;
    for (int32_t i = 0; i < frame; ++i) {
      true_peak = std::max(true_peak, turned * shaker.table[i]);
      outcome.worst_trace = std::max(
          outcome.worst_trace, std::abs(turned * shaker.table[i] - reference[i]) / reference_peak);
    }
    outcome.peaks.push_back(true_peak / reference_peak);
    setup.full_test_pulses = fired + 1;
    MeasurePulse({shaker.received, {}, reference}, setup, last);
  }
  return outcome;
}

ShockPulse Pulse(PulseShape shape, PrePostOpt option = PrePostOpt::kBestShockResponse,
                 bool polarity_a = true, bool long_frame = false, float peak = 30,
                 float duration = 11) {
  return {.shape = shape,
          .peak = peak,
          .duration = duration,
          .pre_post = option,
          .polarity_a = polarity_a,
          .long_frame = long_frame};
}

TEST(ShockRun, EveryShapeAndSetUpEqualisesAndFiresFiveFullPulsesAtTheReference) {
  using enum PulseShape;
  using enum PrePostOpt;
  const Case cases[] = {
      {"half sine", Pulse(kHalfSine)},
      {"half sine from -8 dB", Pulse(kHalfSine), -8},
      {"half sine, Q 10", Pulse(kHalfSine), -3, true},
      {"half sine from -8 dB, Q 10", Pulse(kHalfSine), -8, true},
      {"half sine B, negative system", Pulse(kHalfSine, kBestShockResponse, false), -3, false,
       true},
      {"half sine B, Q 10", Pulse(kHalfSine, kBestShockResponse, false), -3, true},
      {"half sine, 1500 ms frame", Pulse(kHalfSine, kBestShockResponse, true, true)},
      {"half sine, automatic cutoff", Pulse(kHalfSine), -3, false, false, 0},
      {"terminal peak sawtooth, Mil-Std", Pulse(kTerminalPeakSawtooth, kMilStd810), -3, true, false,
       2000, false},
      {"initial peak sawtooth B", Pulse(kInitialPeakSawtooth, kBestShockResponse, false), -3, false,
       false, 2000, false},
      {"triangle, minimum displacement", Pulse(kTriangle, kMinimumDisplacement), -3, false, false,
       2000, false},
      {"trapezoid, minimum drive power, 1500 ms", Pulse(kTrapezoid, kMinimumDrivePower, true, true),
       -8, true, false, 2000, false},
      {"shock spectrum", Pulse(kShockSpectrum, kBestShockResponse, true, false, 10), -3, false,
       false, 0, false},
  };
  for (const Case& c : cases) {
    const Outcome run = RunTest(c, 7);
    ASSERT_EQ(run.failure, "") << c.name;
    ASSERT_EQ(run.peaks.size(), static_cast<size_t>(kFullPulses)) << c.name;
    EXPECT_GE(run.ramp_pulses, 7) << c.name;
    double worst = 0;
    for (const double peak : run.peaks) {
      worst = std::max(worst, std::abs(peak - 1));
      if (c.judged) {
        EXPECT_NEAR(peak, 1, 0.03) << c.name;
      }
    }
    // With the cutoff at 2000 Hz the whole trace follows the reference.
    if (c.judged && c.cutoff == 2000) {
      EXPECT_LT(run.worst_trace, 0.03) << c.name;
    }
    std::printf(
        "%s: %d loop and %d ramp pulses; full-level peaks within %.2f %%, trace within %.2f %%\n",
        c.name, run.loop_pulses, run.ramp_pulses, 100 * worst, 100 * run.worst_trace);
  }
}

}  // namespace
}  // namespace quorvel
