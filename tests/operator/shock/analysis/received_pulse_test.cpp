#include "operator/shock/analysis/received_pulse.h"

#include "operator/shock/analysis/meter_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvel {
namespace {

constexpr double kRate = 44100;

/// An acceleration in g, sample by sample, with its reference.
struct Shock {
  std::vector<double> g;
  int32_t length = 0;  ///< Of the reference.
  SegmentDurations durations;
};

/// A 10 g, 11 ms half sine after `lead` quiet samples, balanced by a 5 g, 22 ms one below, so
/// that it comes back to rest: velocity 2AT/π at the turn, displacement 3AT²/π in all.
Shock Balanced(int lead, int frame = 32768) {
  Shock shock{.g = std::vector<double>(static_cast<size_t>(frame))};
  const double up = 0.011 * kRate;
  const double down = 2 * up;
  for (int i = 0; i < frame; ++i) {
    const double t = i - lead;
    if (t >= 0 && t < up)
      shock.g[static_cast<size_t>(i)] = 10 * std::sin(std::numbers::pi * t / up);
    if (t >= up && t < up + down) {
      shock.g[static_cast<size_t>(i)] = -5 * std::sin(std::numbers::pi * (t - up) / down);
    }
  }
  shock.length = lead + static_cast<int32_t>(up + down) + 1000;
  shock.durations = {.pre_pulse = static_cast<float>(lead / 44.1),
                     .pulse = 11,
                     .post_pulse = static_cast<float>((shock.length - lead) / 44.1 - 11)};
  return shock;
}

/// The counts an input gives for `g`, resting at `zero`, as the shaker's and the pulse's
/// polarities turn them.
std::vector<float> Counts(const std::vector<double>& g, double zero, double sign) {
  std::vector<float> counts(g.size());
  for (size_t i = 0; i < g.size(); ++i) {
    counts[i] = static_cast<float>(zero + sign * g[i] / kGPerCount);
  }
  return counts;
}

MeasureSetup SetupFor(const Shock& shock) {
  MeasureSetup setup;
  setup.pulse = {.shape = PulseShape::kHalfSine,
                 .peak = 10,
                 .duration = 11,
                 .pre_post = PrePostOpt::kBestShockResponse,
                 .polarity_a = true};
  setup.durations = shock.durations;
  setup.target_length = shock.length;
  setup.channels[1] = setup.channels[2] = {.sensitivity = 100};
  setup.control = ControlMode::kChannel1;
  setup.mode = ShockRunMode::kFullTestFiring;
  return setup;
}

const double kTurnVelocity = 2 * 10 * kInPerS2PerG * 0.011 / std::numbers::pi;
const double kTravel = 3 * 10 * kInPerS2PerG * 0.011 * 0.011 / std::numbers::pi;

TEST(ReceivedPulse, ReadsPeakVelocityAndTravelWhateverTheOffsetAndPolarity) {
  const struct {
    int lead;  // 8000 samples or more take the zero and drift from more samples
    bool polarity_a, inverted;
  } cases[] = {{100, true, false},
               {100, false, false},
               {100, true, true},
               {9000, true, false},
               {9000, false, true}};
  for (const auto& c : cases) {
    const Shock shock = Balanced(c.lead, 65536);
    MeasureSetup setup = SetupFor(shock);
    setup.pulse.polarity_a = c.polarity_a;
    setup.negative_shaker_sign = c.inverted;
    const double sign = -(c.polarity_a ? 1 : -1) * (c.inverted ? -1 : 1);
    const std::vector<float> one = Counts(shock.g, 120, sign);
    const std::vector<float> two = Counts(shock.g, -80, sign);
    ReceivedPulse pulse;
    MeasurePulse({one, two, {}}, setup, pulse);

    SCOPED_TRACE(c.lead);
    SCOPED_TRACE(c.polarity_a);
    EXPECT_NEAR(pulse.channel1.peak, 15, 0.02);  // from −5 g to +10 g
    EXPECT_NEAR(pulse.channel1.extreme, 10, 0.01);
    EXPECT_NEAR(pulse.channel1.velocity, kTurnVelocity, 0.01 * kTurnVelocity);
    EXPECT_NEAR(pulse.channel1.displacement, kTravel, 0.01 * kTravel);
    EXPECT_NEAR(pulse.channel2.displacement, pulse.channel1.displacement, 1e-4);
    EXPECT_EQ(pulse.control, pulse.channel1);
  }
}

TEST(ReceivedPulse, ABiasThatTheZeroMissedDoesNotRunTheTravelAway) {
  // 0.05 g more from the end of the samples the zero is taken from: left in, it would add 7 %
  // to the travel of the short pulse, and more than double that of the long one. The long one's
  // drift is judged over its last samples only, so a little remains.
  for (const int lead : {100, 9000}) {
    const double within = lead < 8000 ? 0.01 : 0.02;
    Shock shock = Balanced(lead, 65536);
    const size_t zero_samples = lead < 8000 ? 8 : 800;
    for (size_t i = zero_samples; i < shock.g.size(); ++i) shock.g[i] += 0.05;
    const std::vector<float> counts = Counts(shock.g, 0, -1);
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, {}}, SetupFor(shock), pulse);
    EXPECT_NEAR(pulse.channel1.displacement, kTravel, within * kTravel) << lead;
    EXPECT_NEAR(pulse.channel1.velocity, kTurnVelocity, within * kTurnVelocity) << lead;
  }
}

/// `g` as a table on a suspension of `hz` feels it: a second-order high-pass of flat pass band,
/// by the bilinear transform.
std::vector<double> Suspended(const std::vector<double>& g, double hz) {
  const double k = 1 / std::tan(std::numbers::pi * hz / kRate);
  const double damping = k * std::numbers::sqrt2;
  const double scale = 1 / (1 + damping + k * k);
  const double b0 = k * k * scale, a1 = 2 * (1 - k * k) * scale, a2 = (1 - damping + k * k) * scale;
  std::vector<double> out(g.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (size_t i = 0; i < g.size(); ++i) {
    out[i] = b0 * (g[i] - 2 * x1 + x2) - a1 * y1 - a2 * y2;
    x2 = x1, x1 = g[i], y2 = y1, y1 = out[i];
  }
  return out;
}

/// Peak to peak, in inches, of `g` integrated twice from rest.
double Excursion(const std::vector<double>& g) {
  double v = 0, d = 0, highest = 0, lowest = 0;
  for (const double a : g) {
    v += a * kInPerS2PerG / kRate;
    d += v / kRate;
    highest = std::max(highest, d);
    lowest = std::min(lowest, d);
  }
  return highest - lowest;
}

TEST(ReceivedPulse, TheShownTravelIsTheTablesWholeExcursionWhereItComesBackToRest) {
  // On a suspension of 8 Hz the balancing lobe comes out shallow, and the table goes on after the
  // reference until the suspension brings it back. While the run is still checking the loop, the
  // travel is the reference's alone. A rigid table left moving cannot be followed to its end: the
  // travel shown is then the least that any offset of the input allows, far more than the
  // reference's and never more than the table went, also where the zero missed a bias.
  enum class Travel { kWhole, kReference, kBetween };
  const struct {
    const char* name;
    double suspension_hz;
    double balance;  ///< of the lower lobe
    ShockRunMode mode;
    Travel travel;
    double bias = 0;  ///< g, from the end of the zero's samples
  } cases[] = {
      {"suspended", 8, 1, ShockRunMode::kFullTestFiring, Travel::kWhole},
      {"suspended, while equalising", 8, 1, ShockRunMode::kEqualizing, Travel::kWhole},
      {"suspended, loop check", 8, 1, ShockRunMode::kLoopCheck, Travel::kReference},
      {"rigid, left moving", 0, 0.8, ShockRunMode::kFullTestFiring, Travel::kBetween},
      {"rigid, left moving, biased", 0, 0.8, ShockRunMode::kFullTestFiring, Travel::kBetween, 0.05},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shock shock = Balanced(100);
    for (double& g : shock.g) {
      if (g < 0) g *= c.balance;
    }
    const std::vector<double> table =
        c.suspension_hz > 0 ? Suspended(shock.g, c.suspension_hz) : shock.g;
    MeasureSetup setup = SetupFor(shock);
    setup.mode = c.mode;
    std::vector<double> read_g = table;
    for (size_t i = 8; i < read_g.size(); ++i) read_g[i] += c.bias;
    const std::vector<float> counts = Counts(read_g, 0, -1);
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, {}}, setup, pulse);
    const double went = Excursion(table);
    const SignalReading& read = pulse.channel1;
    switch (c.travel) {
      case Travel::kWhole:
        EXPECT_GT(went, 1.1 * read.within_reference);
        EXPECT_NEAR(read.displacement, went, 0.02 * went);
        break;
      case Travel::kReference: EXPECT_EQ(read.displacement, read.within_reference); break;
      case Travel::kBetween:
        EXPECT_GT(read.displacement, 2 * read.within_reference);
        EXPECT_LE(read.displacement, went);
        break;
    }
  }
}

TEST(ReceivedPulse, PeakIsThePositiveOneWherePreAndPostPulsesAreNotThePulse) {
  const Shock shock = Balanced(100);
  const std::vector<float> counts = Counts(shock.g, 0, -1);
  const struct {
    PulseShape shape;
    PrePostOpt option;
    ControlMode control;
    double peak;
  } cases[] = {
      {PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, ControlMode::kChannel1, 15},
      {PulseShape::kHalfSine, PrePostOpt::kBestShockResponse, ControlMode::kAverage, 15},
      {PulseShape::kHalfSine, PrePostOpt::kMilStd810, ControlMode::kChannel1, 10},
      {PulseShape::kHalfSine, PrePostOpt::kMilStd810, ControlMode::kAverage, 10},
      {PulseShape::kShockSpectrum, PrePostOpt::kBestShockResponse, ControlMode::kAverage, 10},
      {PulseShape::kTrapezoid, PrePostOpt::kMinimumDrivePower, ControlMode::kExtremal, 15},
  };
  for (const auto& c : cases) {
    MeasureSetup setup = SetupFor(shock);
    setup.pulse.shape = c.shape;
    setup.pulse.pre_post = c.option;
    setup.control = c.control;
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, {}}, setup, pulse);
    EXPECT_NEAR(pulse.control.peak, c.peak, 0.02)
        << static_cast<int>(c.shape) << " " << static_cast<int>(c.option);
  }
}

TEST(ReceivedPulse, LongReferenceIsMeasuredToItsEnd) {
  // A 1500 ms frame whose pulse comes after sample 32000, and one whose ring-down after a short
  // reference still lies before it.
  for (const int lead : {33000, 20000}) {
    Shock shock = Balanced(lead, 65536);
    MeasureSetup setup = SetupFor(shock);
    if (lead < 32000) setup.target_length = lead - 100;
    setup.pulse.pre_post = PrePostOpt::kMilStd810;
    const std::vector<float> counts = Counts(shock.g, 0, -1);
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, {}}, setup, pulse);
    EXPECT_NEAR(pulse.channel1.peak, 10, 0.01) << lead;
  }
}

TEST(ReceivedPulse, ControlFollowsItsModeAndAnOffChannelKeepsItsLastReading) {
  const Shock shock = Balanced(100);
  const std::vector<float> strong = Counts(shock.g, 0, -1);
  std::vector<double> half(shock.g);
  for (double& g : half) g /= 2;
  const std::vector<float> weak = Counts(half, 0, -1);

  MeasureSetup setup = SetupFor(shock);
  ReceivedPulse pulse;
  setup.control = ControlMode::kExtremal;
  MeasurePulse({weak, strong, {}}, setup, pulse);
  EXPECT_NEAR(pulse.control.peak, 15, 0.02);
  EXPECT_EQ(ExtremalChannel(pulse), 2);
  MeasurePulse({strong, weak, {}}, setup, pulse);
  EXPECT_EQ(ExtremalChannel(pulse), 1);
  EXPECT_EQ(pulse.control, pulse.channel1);

  setup.control = ControlMode::kAverage;
  MeasurePulse({strong, weak, {}}, setup, pulse);
  EXPECT_NEAR(pulse.control.peak, 11.25, 0.02);
  EXPECT_NEAR(pulse.control.extreme, 7.5, 0.01);

  // Channel 2 switched off: it and a control on it keep its last reading, not what it now carries.
  setup.channels[2].sensitivity = 0.1;
  setup.control = ControlMode::kChannel2;
  const ReceivedPulse before = pulse;
  MeasurePulse({weak, strong, {}}, setup, pulse);
  EXPECT_NEAR(pulse.channel1.peak, 7.5, 0.02);
  EXPECT_EQ(pulse.channel2, before.channel2);
  EXPECT_EQ(pulse.control, before.channel2);
}

TEST(ReceivedPulse, AverageControlWeighsTheChannelsExtremesByMagnitude) {
  // One accelerometer mounted the other way round: extremes of +10 g and −10 g.
  const Shock shock = Balanced(100);
  std::vector<double> turned(shock.g);
  for (double& g : turned) g = -g;
  MeasureSetup setup = SetupFor(shock);
  setup.control = ControlMode::kAverage;
  ReceivedPulse pulse;
  MeasurePulse({Counts(shock.g, 0, -1), Counts(turned, 0, -1), {}}, setup, pulse);
  EXPECT_NEAR(pulse.channel1.extreme, 10, 0.01);
  EXPECT_NEAR(pulse.channel2.extreme, -10, 0.01);
  EXPECT_NEAR(pulse.control.extreme, 10, 0.01);
}

TEST(ReceivedPulse, CountsTheSamplesOutsideTheBands) {
  // Reference: the balanced pulse. Received: 30 samples 1.5 g above it (outside the 1 g alarm
  // band only), 10 samples 3 g above (outside the 2 g abort band too) and 20 samples 3 g below.
  const Shock shock = Balanced(100);
  std::vector<float> reference(shock.g.begin(), shock.g.end());
  std::vector<double> received(shock.g);
  for (int i = 200; i < 230; ++i) received[static_cast<size_t>(i)] += 1.5;
  for (int i = 240; i < 250; ++i) received[static_cast<size_t>(i)] += 3;
  for (int i = 300; i < 320; ++i) received[static_cast<size_t>(i)] -= 3;
  const std::vector<float> counts = Counts(received, 0, -1);

  // Just under the programmed reference: the band moves by far less than a sample's excursion.
  constexpr double kLowered = 0.999;
  const struct {
    ShockRunMode mode;
    bool active, alarms_on;
    int32_t alarms, aborts;
    double ratio = 1;
  } cases[] = {
      {ShockRunMode::kFullTestFiring, true, true, 60, 30},
      // A full-level pulse of the full test judges every channel by its bands, armed or not, so
      // that the pulse that arms a channel is judged too.
      {ShockRunMode::kFullTestWaiting, false, true, 60, 30},
      {ShockRunMode::kFullTestStarting, false, true, 60, 30},
      // Below the full reference only gross excursions count, but the alarm band holds in a
      // full test fired by hand.
      {ShockRunMode::kFullTestWaiting, false, true, 40, 10, kLowered},
      {ShockRunMode::kFullTestFiring, false, true, 60, 10, kLowered},
      {ShockRunMode::kEqualizing, false, true, 40, 10},
      {ShockRunMode::kLoopCheck, true, true, 0, 0},
      {ShockRunMode::kFullTestFiring, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    MeasureSetup setup = SetupFor(shock);
    setup.channels[1] = {.sensitivity = 100, .alarm = true, .abort = true};
    setup.channels[2] = {.sensitivity = 100, .alarm = true};
    setup.alarms_on = c.alarms_on;
    setup.alarm_offset = 10;
    setup.abort_offset = 20;
    setup.mode = c.mode;
    setup.target_ratio = c.ratio;
    setup.alarm_active = {false, c.active, c.active};
    setup.control = ControlMode::kAverage;
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, reference}, setup, pulse);
    SCOPED_TRACE(static_cast<int>(c.mode));
    SCOPED_TRACE(c.active);
    EXPECT_EQ(pulse.channel1.alarm_count, c.alarms);
    EXPECT_EQ(pulse.channel1.abort_count, c.aborts);
    // Channel 2 has no abort: every sample outside the alarm band is an alarm.
    const bool full_level = c.ratio == 1 && c.mode != ShockRunMode::kEqualizing;
    const bool banded = c.active || c.mode == ShockRunMode::kFullTestFiring || full_level;
    EXPECT_EQ(pulse.channel2.alarm_count, c.alarms == 0 ? 0 : banded ? 60 : 40);
    EXPECT_EQ(pulse.channel2.abort_count, 0);
    // The average is always judged against its band: 1 g with alarms on, 2.6 g without.
    EXPECT_EQ(pulse.control.alarm_count, c.alarms_on ? 60 : 30);
    // How far each signal kept to the alarm band, whatever the stage and the switches.
    EXPECT_EQ(pulse.channel1.outside_alarm_band, c.alarms_on ? 60 : 30);
    EXPECT_EQ(pulse.control.outside_alarm_band, c.alarms_on ? 60 : 30);
  }
}

TEST(ReceivedPulse, FromTheTenthFullTestPulseASpikeIsSmoothedOverOnePerCentOfThePulse) {
  const Shock shock = Balanced(100);
  std::vector<double> spiked(shock.g.size(), 0);
  spiked[5000] = 20;
  const std::vector<float> counts = Counts(spiked, 0, -1);
  MeasureSetup setup = SetupFor(shock);
  setup.pulse.pre_post = PrePostOpt::kMilStd810;
  ReceivedPulse pulse;
  setup.full_test_pulses = 9;
  MeasurePulse({counts, counts, {}}, setup, pulse);
  EXPECT_NEAR(pulse.channel1.peak, 20, 1e-3);
  setup.full_test_pulses = 10;
  MeasurePulse({counts, counts, {}}, setup, pulse);
  EXPECT_NEAR(pulse.channel1.peak, 20 / (0.01 * 11 * 44.1), 1e-3);
}

TEST(ReceivedPulse, LoopCheckTakesTheMeanMagnitudeOverTheMainPulse) {
  Shock shock = Balanced(100);
  MeasureSetup setup = SetupFor(shock);
  setup.mode = ShockRunMode::kLoopCheck;
  const std::vector<float> counts = Counts(shock.g, 40, -1);
  for (const ControlMode control : {ControlMode::kChannel2, ControlMode::kAverage}) {
    setup.control = control;
    ReceivedPulse pulse;
    MeasurePulse({counts, counts, {}}, setup, pulse);
    EXPECT_NEAR(pulse.loop_mean, 2 * 10 / std::numbers::pi, 0.01 * 6.37);
  }
}

TEST(ReceivedPulse, TheServiceTraceTakesTheZeroAndDriftOfTheSignalMeasuredLast) {
  const Shock shock = Balanced(100);
  MeasureSetup setup = SetupFor(shock);
  const std::vector<float> first = Counts(shock.g, 40, -1);
  const std::vector<float> second = Counts(shock.g, 100, -1);
  const struct {
    const char* what;
    ControlMode control;
    double second_sensitivity;
    bool calibration;
    ShockRunMode mode;
    double zero;
  } cases[] = {
      {"channel 2 last", ControlMode::kChannel1, 100, false, ShockRunMode::kFullTestFiring, 100},
      {"channel 2 off", ControlMode::kChannel1, 0, false, ShockRunMode::kFullTestFiring, 40},
      {"the average", ControlMode::kAverage, 100, false, ShockRunMode::kFullTestFiring, 70},
      {"calibration", ControlMode::kChannel1, 0, true, ShockRunMode::kFullTestFiring, 0},
      {"loop check's mean", ControlMode::kChannel1, 100, false, ShockRunMode::kLoopCheck, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setup.control = c.control;
    setup.channels[2].sensitivity = c.second_sensitivity;
    setup.calibration_run = c.calibration;
    setup.mode = c.mode;
    ReceivedPulse pulse;
    MeasurePulse({first, second, {}}, setup, pulse);
    EXPECT_NEAR(pulse.offset, c.zero, 1e-3);
    const std::vector<MotionSample> trace = TraceChannel1({.channel1 = first}, setup, pulse, 32000);
    ASSERT_EQ(trace.size(), 32001U);
    // Channel 1 at rest, less the zero of the other signal.
    EXPECT_NEAR(trace[0].acceleration, -(40 - c.zero) * kGPerCount, 1e-6);
    if (c.zero == 40) {
      EXPECT_NEAR(std::abs(trace.back().lowest - trace.back().highest), pulse.channel1.displacement,
                  1e-9);
    }
  }
}

TEST(ReceivedPulse, MetersShowTheTablesPeakAndAShockSpectrumPulseByItsPlateau) {
  // Peak to peak, 8 g take in a pre-pulse of -1.5 g: the table's own peak is 6.5 g.
  ReceivedPulse pulse;
  pulse.control.peak = 8;
  pulse.control.extreme = 6.5;
  MeasureSetup setup;
  setup.pulse = {.shape = PulseShape::kHalfSine, .peak = 10};
  setup.target_ratio = 0.5;
  setup.mode = ShockRunMode::kFullTestFiring;
  EXPECT_EQ(ShownControlPeak(pulse, setup), 6.5);
  pulse.control.extreme = -6.5;
  EXPECT_EQ(ShownControlPeak(pulse, setup), 6.5);
  pulse.control.extreme = 8;
  setup.pulse.shape = PulseShape::kShockSpectrum;
  EXPECT_NEAR(ShownControlPeak(pulse, setup), 1.604 * 5, 1e-12);  // the reference's
  setup.mode = ShockRunMode::kLoopCheck;
  EXPECT_NEAR(ShownControlPeak(pulse, setup), 1.604 * 8, 1e-12);  // the measured one's
}

TEST(MeterTexts, OneDecimalFewerOnceAValueHasGrown) {
  const struct {
    double g, in_s, in;
    Units units;
    MeterTexts shown;
  } cases[] = {
      {99.99, 99.9, 9.999, Units::kEnglish, {"99.99", "99.9", "9.999"}},
      {100, 100, 10, Units::kEnglish, {"100.0", "100", "10.00"}},
      {0.5, 0.25, 0.0125, Units::kEnglish, {".50", ".3", ".013"}},
      // As the run measures them: a float of 99.9 lies just above the double.
      {99.99F, 99.9F, 9.999F, Units::kEnglish, {"99.99", "99.9", "9.999"}},
      // 100 in/s is 2.54 m/s, 500 in/s 12.7; 1 in is 25.4 mm, 5 in 127 mm.
      {12.345, 100, 1, Units::kMetric, {"12.35", "2.54", "25.4"}},
      {12.345, 500, 5, Units::kMetric, {"12.35", "12.7", "127"}},
  };
  for (const auto& c : cases) {
    const MeterTexts texts = MeterTextsOf(c.g, c.in_s, c.in, c.units);
    EXPECT_EQ(texts.acceleration, c.shown.acceleration);
    EXPECT_EQ(texts.velocity, c.shown.velocity);
    EXPECT_EQ(texts.displacement, c.shown.displacement);
  }
}

}  // namespace
}  // namespace quorvel
