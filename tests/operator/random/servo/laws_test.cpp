/*
 * Exercises the rules of a random-vibration servo loop with spectra and readings whose results can
 * be worked out by hand: meters, system load, drive steps, equalising, force limit, kurtosis,
 * monitor averages and alarm limits. The Laws tests share one flat program, the plan derived from
 * it, a servo state and a drive that the functions under test update in place, so the order of
 * calls within a test matters. The ShareOfControl tests instead feed pairs of channel and control
 * levels to a tracker and read the share back. Expected values often sit just either side of a
 * threshold, so that a small shift in a rule shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "operator/random/servo/control_signal.h"
#include "operator/random/servo/drive.h"
#include "operator/random/servo/equaliser.h"
#include "operator/random/servo/force_limit.h"
#include "operator/random/servo/input.h"
#include "operator/random/servo/kurtosis.h"
#include "operator/random/servo/level_reading.h"
#include "operator/random/servo/monitor.h"
#include "tests/operator/random/servo/model_loop.h"

namespace quorvel {
namespace {

using std::numbers::pi;
using namespace std::chrono_literals;

// Lines outside Used stay zero from the value initialisation, which matters where a whole drive is
// compared with a flat one.
LineSpectrum Flat(float level) {
  LineSpectrum lines{};
  std::ranges::fill(Used(lines), level);
  return lines;
}

/// 0.01 g²/Hz on lines 11 to 1010, so that ten lines are 1 % of the band.
class Laws : public testing::Test {
 protected:
  static constexpr float kLevel = 0.01F;
  static constexpr int kFirst = 11;

  TestProgram program = ProgramOf({{20.5, 0, kLevel}, {1973.5, 0, kLevel}});
  // Must be declared after the program it is built from. Later changes to the program's settings
  // and channels are seen through the plan, but the reference is worked out here and has to be
  // rebuilt if a setting it depends on changes.
  TestPlan plan = PlanOf(program);
  ServoState servo;
  LineSpectrum drive = Flat(10);
};

TEST_F(Laws, TheMetersReadTheIntegralsOfTheBand) {
  const Motion motion = AverageControl(servo, Flat(kLevel), plan);

  const double low = 10.5 * 1.953;
  const double high = 1010.5 * 1.953;
  // Velocity density is acceleration density over (2 pi f)², and 1/f² integrates to 1/low -
  // 1/high. The 386.09 turns g into in/s², so this is about 1.35 in/s rms.
  const double velocity = 386.09 / (2 * pi) * std::sqrt(kLevel * (1 / low - 1 / high));
  // Displacement density falls with f to the fourth, which integrates to 1/(3 low³). The term for
  // the high end is left out, being about a millionth of the low one. The result is about 0.0061
  // inch rms.
  const double travel = 386.09 / (4 * pi * pi) * std::sqrt(kLevel / (3 * std::pow(low, 3)));
  EXPECT_NEAR(servo.CtlGrms, std::sqrt(kLevel * (high - low)), 1e-3);
  EXPECT_NEAR(servo.RawGrms, servo.CtlGrms, 1e-3);
  // The meters show peaks and not rms: three times the rms for velocity, and six times for
  // displacement, which is measured from peak to peak.
  EXPECT_NEAR(motion.velocity, 3 * velocity, 0.003 * velocity);
  EXPECT_NEAR(motion.displacement, 6 * travel, 0.006 * travel);
  EXPECT_NEAR(motion.raw_displacement, motion.displacement, 1e-6);
}

TEST(SystemLoad, AbortsNearTheRatedForceOrStrokeIfAskedTo) {
  // 10 g and 1 inch.
  VibrationSystem system{
      .payload_weight = 6, .armature_weight = 4, .max_random_force = 100, .max_displacement = 1};
  // The level is the larger of the g ratio and the displacement ratio: 9.4 g of 10 gives 0.94 and
  // runs on, 0.96 aborts. The raw displacement counts only near the end of the stroke: 0.89 leaves
  // the level at 0.8, while 0.91 lifts it to 0.99.
  const struct {
    double grms, displacement, raw_displacement, level;
    bool abort;
  } cases[] = {{9.4, 0.1, 0.1, 0.94, false},
               {9.6, 0.1, 0.1, 0.96, true},
               {1, 0.8, 0.89, 0.8, false},
               {1, 0.96, 0.1, 0.96, true},
               {1, 0.1, 0.91, 0.99, true}};
  for (const auto& c : cases) {
    const Motion motion{0, c.displacement, c.raw_displacement};
    system.abort_on_limit = true;
    EXPECT_NEAR(LoadOnSystem(system, c.grms, motion).level, c.level, 1e-9);
    EXPECT_EQ(LoadOnSystem(system, c.grms, motion).abort, c.abort) << c.level;
    system.abort_on_limit = false;
    EXPECT_FALSE(LoadOnSystem(system, c.grms, motion).abort);
  }
}

TEST(Blocks, JoinLinesAboveTheLowEndOfTheCoarseRanges) {
  const struct {
    Resolution range;
    int line, centre;
  } cases[] = {{Resolution::k2Hz, 31, 31},     {Resolution::k6Hz, 30, 30},
               {Resolution::k6Hz, 31, 32},     {Resolution::k6Hz, 1032, 1031},
               {Resolution::k6Hz, 1035, 1035}, {Resolution::k10Hz, 50, 50},
               {Resolution::k10Hz, 51, 53},    {Resolution::k10Hz, 1035, 1033}};
  for (const auto& c : cases) {
    LineSpectrum lines;
    // Each line holds its own number, so the mean of a block is the number of its centre line.
    std::iota(lines.begin(), lines.end(), 0.0F);
    SmoothBlocks(lines, c.range);
    EXPECT_EQ(lines[c.line], c.centre);
  }
}

TEST_F(Laws, TheFirstDriveIsSmallWhateverItIsMadeFrom) {
  // The two shapes differ in level by many orders of magnitude, yet must give the same drive: only
  // the form of a shape may count, not its size.
  for (const LineSpectrum& shape : {ProgrammedShape(plan.reference.lines), Flat(90000)}) {
    const double rms = InitialDrive(drive, shape, plan.reference.lines, plan.Grid(), plan.Range());
    EXPECT_NEAR(rms, kInitialDriveRms, 0.02 * kInitialDriveRms);
    EXPECT_NEAR(drive[500], kInitialDriveRms / std::sqrt(2000), 0.0005 * kInitialDriveRms);
    // The edge of the band starts at least 4 % below its middle, and the line just outside it gets
    // no drive at all.
    EXPECT_LT(drive[kFirst], 0.96 * drive[500]);
    EXPECT_EQ(drive[kFirst - 1], kSilentLine);
  }
}

TEST_F(Laws, AStepSparesTheLowLinesAndStaysWithinTheTable) {
  AdjustDrive(drive, 6, {2, 2}, RandomPhase::kPretest);
  AdjustDrive(drive, 6, {2, 2}, RandomPhase::kRampToFullTest);
  EXPECT_NEAR(drive[25], 39.81, 0.01);
  EXPECT_NEAR(drive[5], 39.81 * 0.975, 0.01);

  // Each row starts from the drive the row before left behind. A correction that is not a number
  // has to end in silence, never in a loud or undefined line.
  for (const auto& [decibels, line] :
       {std::pair{200.0, kLoudestLine}, {-400.0, kSilentLine}, {std::nan(""), kSilentLine}}) {
    AdjustDrive(drive, decibels, {2, 2}, RandomPhase::kPretest);
    EXPECT_EQ(drive, Flat(line));
  }
}

TEST_F(Laws, NoLineRisesWhileTheLevelOrTheStrokeIsAlreadyTooHigh) {
  constexpr int kHigh = 500;
  constexpr int kOver = 600;
  // Nearly the whole band is 10 dB too low and asks for more drive, while one line is 10 dB too
  // high. That line must come down in every case, even when the others are held.
  servo.CtlPsd = Flat(kLevel / 10);
  servo.CtlPsd[kOver] = kLevel * 10;
  const double grms = plan.reference.grms;
  const auto expect_rises = [&](bool low, bool high) {
    EXPECT_EQ(drive[kFirst] > 10, low);
    EXPECT_EQ(drive[kHigh] > 10, high);
    EXPECT_LT(drive[kOver], 10);
    // Puts the drive back, so that each case is judged from the same start.
    drive = Flat(10);
  };

  servo.RawGrms = 1.4 * grms;
  EqualisePretest(servo, drive, plan, grms, 1.1 * plan.reference.displacement);
  expect_rises(true, true);
  EqualisePretest(servo, drive, plan, grms, 1.3 * plan.reference.displacement);
  expect_rises(false, true);
  servo.RawGrms = 1.5 * grms;
  // The stroke is zero here, so the level alone holds the whole band.
  EqualisePretest(servo, drive, plan, grms, 0);
  expect_rises(false, false);

  // RawGrms is still 1.5 times the reference, which would hold the drive in the pretest. At full
  // level CtlGrms decides, and the bound lies between 1.9 and 2.1.
  servo.CtlGrms = 1.9 * grms;
  EqualiseFullLevel(servo, drive, plan);
  expect_rises(true, true);
  servo.CtlGrms = 2.1 * grms;
  EqualiseFullLevel(servo, drive, plan);
  expect_rises(false, false);
}

TEST_F(Laws, TheToleranceFollowsTheLimitsBeingTested) {
  // Without a limit in force the ratio is 6 on 10 % of the band. An alarm at 3 dB gives 10^(3/10)
  // = 2, one at 9 dB would give 7.9 and is capped at 6. With only the abort on, half its 10 dB
  // counts: 10^(5/10) = 3.16.
  const struct {
    bool alarms_on, alarm, abort;
    double alarm_offset, ratio, percent;
  } cases[] = {{false, true, true, 3, 6, 10},
               {true, false, false, 3, 6, 10},
               {true, true, true, 3, 2, 5},
               {true, true, true, 9, 6, 5},
               {true, false, true, 3, 3.16, 5}};
  program.settings.abort_offset = 10;
  program.settings.detect_bandwidth = 5;
  for (const auto& c : cases) {
    plan.alarms_on = c.alarms_on;
    program.channels[2] = {100, c.alarm, c.abort};
    program.settings.alarm_offset = c.alarm_offset;
    EXPECT_NEAR(ToleranceOf(plan).ratio, c.ratio, 0.01);
    EXPECT_EQ(ToleranceOf(plan).percent, c.percent);
  }
}

TEST_F(Laws, TooMuchForceAlwaysLowersTheDrive) {
  program.random_force = {true, 100};
  // Two calls are made, so each line is 10 times the square of one step. Twice the limit gives
  // 0.75 a step, half the limit 1.125, and five or twenty times the limit the same 0.1. A hold
  // stops the drive from rising but not from falling.
  const struct {
    double force;
    bool held;
    double line;
  } cases[] = {{200, false, 5.625}, {50, false, 12.656}, {500, false, 0.1},
               {2000, false, 0.1},  {200, true, 5.625},  {0, true, 10}};
  for (const auto& c : cases) {
    // Assigning a fresh state also clears what the previous case left in the servo.
    servo = {.ForceLimOn = true, .ServoHold = c.held};
    drive = Flat(10);
    FollowForceLimit(servo, drive, c.force, plan);
    FollowForceLimit(servo, drive, c.force, plan);
    EXPECT_NEAR(drive[500], c.line, 0.001) << c.force;
    EXPECT_GT(servo.ForceLvl, 0);
  }
}

TEST_F(Laws, TheShapingStopsWhenTheBandHasNoMoreLines) {
  program.system = {.kurtosis_control = true, .clip_or_kurtosis = 10};
  KurtosisStep step{InitialShaping(plan)};
  for (int cycle = 0; cycle < 200; ++cycle) {
    // The demanded kurtosis of 10 stays out of reach of these unchanging readings, so every cycle
    // asks for more shaping until the bound stops it at 550.
    step = SteerKurtosis(servo.kurtosis, 3, 9, step.shaping, plan);
  }
  EXPECT_TRUE(step.at_most);
  EXPECT_NEAR(step.shaping, 1.1 * 500, 1);
  EXPECT_NEAR(step.kurtosis, 3, 0.01);
}

TEST_F(Laws, TheSimulatedInputScattersAboutTheSquareOfTheDrive) {
  std::mt19937 random;
  const LineSpectrum first = SimulatedInput(drive, random);
  // The mean of a Rayleigh distribution is sqrt(pi / 2) times its scale, and a default-constructed
  // mt19937 makes the draw repeatable. The parentheses keep the comma in the braces from splitting
  // the macro's arguments.
  EXPECT_NEAR((Block{1, kLastLine}.Mean(first)), std::sqrt(pi / 2) * 5e-4, 0.3e-4);
  EXPECT_NE(SimulatedInput(drive, random), first);
}

TEST_F(Laws, AMonitorTakesThePlainMeanAndThenTheProgrammedAverage) {
  MonitorState monitor{.AvgCnt = 0, .AvgRst = AverageRestart::kNone};
  const auto take = [&](float level, bool running = true) {
    AverageChannel(monitor, Flat(level), 2, running, plan);
    return monitor.Psd[500];
  };
  // The levels 1 to n have the plain mean (n + 1) / 2, which holds up to the 33rd evaluation.
  for (int n = 1; n <= 33; ++n) EXPECT_NEAR(take(n), (n + 1) / 2.0, 1e-4);
  for (int n = 0; n < 500; ++n) take(1);
  // After 500 evaluations at 1 the start is forgotten, so the step to 2 shows the weight of a new
  // spectrum: 0.97 * 1 + 0.03 * 2 = 1.03.
  EXPECT_NEAR(take(2), 1.03, 1e-4);
  EXPECT_EQ(monitor.Psd[1], kClearedLevel);

  monitor.AvgRst = AverageRestart::kFast;
  // A fast restart keeps 6 % of the old average in its first evaluation: 0.06 * 1.03 = 0.0618. The
  // second weighs old and new alike: (0.0618 + 1) / 2 = 0.5309. When not running, a new spectrum
  // weighs 0.3.
  EXPECT_NEAR(take(0), 0.0618, 1e-4);
  EXPECT_NEAR(take(1), 0.5309, 1e-4);
  EXPECT_NEAR(take(0, false), 0.7 * 0.5309, 1e-4);

  // Averaging 1 into 1 leaves 1 whatever the weight, so only the number of lines summed shows:
  // 1000 in the band, 1035 at full bandwidth.
  monitor.Psd = Flat(1);
  EXPECT_NEAR(AverageChannel(monitor, Flat(1), 2, true, plan).averaged, std::sqrt(1000 * 1.953),
              0.01);
  program.parameters.full_bandwidth = true;
  EXPECT_NEAR(AverageChannel(monitor, Flat(1), 1, true, plan).averaged, std::sqrt(1035 * 1.953),
              0.01);

  // A cut cable shows at once in the spectrum's own level, and hardly in the average, which in
  // the sixth evaluation since the restart keeps five sixths of the old one.
  const ChannelLevels cut = AverageChannel(monitor, Flat(1e-4F), 1, true, plan);
  EXPECT_NEAR(cut.latest, std::sqrt(1035 * 1.953 * 1e-4), 1e-3);
  EXPECT_NEAR(cut.averaged, std::sqrt(1035 * 1.953 * 5 / 6), 0.01);
}

TEST(SignalLost, OnlyOnAChannelThatControls) {
  // A channel at 0.5 against 6 is lost in extremal control, one at 0.7 in average control is not.
  // Channel 2 may even read zero while channel 1 alone controls.
  EXPECT_TRUE(SignalLost(1, ControlMode::kChannel1, 0.014, 0.014, 0.01));
  EXPECT_TRUE(SignalLost(2, ControlMode::kExtremal, 0.5, 6, 0.01));
  EXPECT_FALSE(SignalLost(2, ControlMode::kAverage, 0.7, 6, 0.01));
  EXPECT_FALSE(SignalLost(2, ControlMode::kChannel1, 0, 6, 0.01));
}

// A channel measured between the control's measurements, as the run loop takes them, every 1.2 s.
class ShareOfControlTest : public testing::Test {
 protected:
  /// The channel at `share` of the control's level, halfway through a change of `step_db`.
  void Measure(double share, double step_db = 0, std::chrono::duration<double> since = 1.2s) {
    // Dividing by 40 and not 20 takes half the step in decibels: for 6 dB the control goes from 1
    // to 1.995 and the channel is measured at 1.413. Note has to come before the control moves,
    // and Pair after it.
    const double halfway = control * std::pow(10, step_db / 40);
    reading.Note(share * halfway, control, since);
    control *= std::pow(10, step_db / 20);
    reading.Pair(control);
  }
  // At gives no value until a measurement has been paired, so this may only be called after
  // Measure.
  double Shown() const { return *reading.At(control) / control; }

  ShareOfControl reading;
  double control = 1;
};

TEST_F(ShareOfControlTest, KeepsTheShareThroughAClimbAndTheDrivesSteps) {
  EXPECT_FALSE(reading.At(control));
  // Climbing 0.4 dB from one control measurement to the next.
  for (int climb = 0; climb < 20; ++climb) Measure(0.5, 0.4);
  EXPECT_NEAR(Shown(), 0.5, 5e-4);
  // Steps of 6 dB, with no telling where the level was when the channel was measured.
  for (int step = 0; step < 5; ++step) Measure(0.5 * std::pow(10, 3.0 / 20), 6);
  // The extra 3 dB puts the channel at the level after the step: 0.5 * 1.995 against a control
  // going from 1 to 1.995. Taken as halfway it would look like a share of 0.71, which must not be
  // learnt.
  EXPECT_NEAR(Shown(), 0.5, 5e-4);
  reading.Restart();
  EXPECT_FALSE(reading.At(control));
}

TEST_F(ShareOfControlTest, FollowsAChangedShareWithinAFewMeasurements) {
  // The share scatters by some tenths of a dB from one measurement to the next.
  const auto steady = [&](double share, int count) {
    for (int n = 0; n < count; ++n) Measure(share * std::pow(10, (n % 3 - 1) * 0.2 / 20));
  };
  steady(1, 30);
  EXPECT_NEAR(Shown(), 1, 0.01);
  // A sensor lost: at once.
  Measure(0.001);
  // A share of 0.001 is a fall of 60 dB, far beyond the scatter, so a single measurement has to be
  // enough.
  EXPECT_LT(Shown(), 0.01);
  steady(1, 30);
  // Worked loose by 1 dB: within three measurements.
  steady(std::pow(10, -1.0 / 20), 3);
  EXPECT_NEAR(Shown(), std::pow(10, -1.0 / 20), 0.01);
  // A measurement after the engine was held up for 30 s counts as one.
  steady(1, 30);
  Measure(std::pow(10, 0.5 / 20), 0, 30s);
  // One reading 0.5 dB high may move the share by less than 0.2 dB. Weighted by its 30 s, the time
  // of 25 ordinary measurements, it would count for far more.
  EXPECT_LT(Shown(), std::pow(10, 0.2 / 20));
}

// When one of an average's two sensors halves, the other's share of the control rises by 2 dB. The
// new share is learnt from what was measured since the change alone, not held back by a mean that
// still holds a measurement from before it.
TEST_F(ShareOfControlTest, LearnsAChangedShareFromTheMeasurementsSinceAlone) {
  for (const double change_db : {1.5, 2.0, 2.5, -2.0}) {
    // Shifts the change against the three-step scatter, so that it falls once on each of the low,
    // middle and high readings.
    for (int phase = 0; phase < 3; ++phase) {
      reading.Restart();
      double share = 1;
      for (int n = 0; n < 40 + phase; ++n) {
        if (n == 30 + phase) share = std::pow(10, change_db / 20);
        Measure(share * std::pow(10, (n % 3 - 1) * 0.2 / 20));
        // Checked from the third measurement at the new share. A plain mean of three new readings
        // and one old one would still be 0.5 dB off after a change of 2 dB, five times the
        // tolerance.
        if (n >= 32 + phase) {
          EXPECT_NEAR(20 * std::log10(Shown() / share), 0, 0.1) << change_db << " dB, " << n;
        }
      }
    }
  }
}

TEST_F(Laws, ALimitTripsWhenEnoughOfTheBandIsBeyondIt) {
  program.channels[1] = {100, true, true};
  program.settings = {.alarm_offset = 3,
                      .abort_offset = 6,
                      .alarm_high = true,
                      .alarm_low = true,
                      .abort_high = true,
                      .abort_low = true,
                      .detect_bandwidth = 10};
  plan.alarms_on = true;
  const auto judge = [&](int lines, double decibels, bool armed) {
    LineSpectrum psd = plan.reference.lines;
    // The lines on either side of the band are far too high and must not count towards any limit.
    psd[kFirst - 1] = psd[kLastLine] = 50;
    std::fill_n(psd.begin() + kFirst, lines, kLevel * std::pow(10, decibels / 10));
    return JudgeLimits(psd, 1, armed, plan);
  };

  // Ten percent of the band is 100 lines, so 99 pass and 101 trip. Low limits trip only once the
  // channel is armed, though alarm_clear already turns false. The 85 low lines are too few to
  // spoil alarm_clear, yet enough to keep the channel from arming.
  const struct {
    int lines;
    double decibels;
    bool was_armed, armed, alarm_clear;
    LimitFlags exceeded;
  } cases[] = {
      {1000, 2.9, false, true, true, {}},
      {99, 20, false, true, true, {}},
      {101, 3.1, false, true, false, {.upper_alarm = true}},
      {101, 6.1, false, true, false, {.upper_alarm = true, .upper_abort = true}},
      {85, -20, false, false, true, {}},
      {1000, -20, false, false, false, {}},
      {101, -3.1, true, true, false, {.lower_alarm = true}},
      {101, -6.1, true, true, false, {.lower_alarm = true, .lower_abort = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines at " << c.decibels << " dB");
    const LimitVerdict verdict = judge(c.lines, c.decibels, c.was_armed);
    EXPECT_EQ(verdict.armed, c.armed);
    EXPECT_EQ(verdict.alarm_clear, c.alarm_clear);
    EXPECT_EQ(verdict.exceeded, c.exceeded);
  }

  // Counted in octaves, the lowest lines weigh more.
  program.settings.log_bandwidth = true;
  plan.reference = PlanOf(program).reference;
  EXPECT_TRUE(judge(70, 20, true).exceeded.upper_abort);

  program.settings.abort_high = false;
  EXPECT_EQ(judge(1000, 20, true).exceeded, LimitFlags{.upper_alarm = true});
  program.channels[1].alarm = false;
  // With the alarm off, arming goes by the abort offset of 6 dB: 5 dB low arms, 7 dB low does not.
  EXPECT_TRUE(judge(1000, -5, false).armed);
  EXPECT_FALSE(judge(1000, -7, false).armed);
  program.settings.detect_bandwidth = 0;
  program.channels[1].abort = false;
  EXPECT_EQ(judge(1000, 20, true).exceeded, LimitFlags{});
  program.channels[1].abort = true;
  plan.alarms_on = false;
  // With alarms_on false nothing trips, even on an armed channel with its abort enabled and the
  // whole band 20 dB low.
  EXPECT_EQ(judge(1000, -20, true).exceeded, LimitFlags{});
}

}  // namespace
}  // namespace quorvel
