#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <iostream>
#include <string>
#include <string_view>

#include "operator/random/servo/drive.h"
#include "tests/operator/random/servo/model_loop.h"
#include "tests/operator/random/spectra/ramps.h"

namespace quorvel {
namespace {

using rig::Rms;
using spectra::Decibels;
using spectra::FitOf;
using spectra::kStandard;
using spectra::kStandardGrms;
using spectra::Welch;

constexpr rig::Channel kResonance{.resonance_hz = 400, .local_mode = true};
constexpr double kSettlingSeconds = 60;

TestProgram WithAlarm(TestProgram program, double decibels) {
  program.channels[1].alarm = program.parameters.alarms_on = true;
  program.settings.alarm_high = program.settings.alarm_low = true;
  program.settings.alarm_offset = decibels;
  return program;
}

/// A minute of the full test, after a minute in which it settles.
rig::Recording SettledMinute(ModelLoop& loop) {
  EXPECT_TRUE(loop.RunToFullTest(75));
  loop.Record(kSettlingSeconds);
  const rig::Recording recording = loop.Record(60);
  EXPECT_EQ(loop.fault, std::nullopt);
  return recording;
}

void ExpectProfile(const spectra::Density& density, const spectra::Profile& profile = kStandard) {
  const spectra::Fit fit = FitOf(density, profile);
  EXPECT_GE(fit.percent_within_2db, 95) << fit;
  EXPECT_GE(fit.percent_within_3db, 99) << fit;
}

TEST(ModelLoop, EqualisesAResonanceInEveryRangeWithoutOvertesting) {
  using enum Stage;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz}) {
    SCOPED_TRACE(static_cast<int>(range));
    ModelLoop loop(ProgramOf(kStandard, range), {.channels = {kResonance}});
    const rig::Recording recording = SettledMinute(loop);
    EXPECT_THAT(loop.stages,
                testing::ElementsAre(kNoiseTest, kLoopTest, kRampToPretest, kPretestEqualise,
                                     kPretestAdjust, kRampToFullTest, kFullTest));
    EXPECT_NEAR(Decibels(Rms(recording.g[0]) / kStandardGrms), 0, 0.2);
    ExpectProfile(Welch(recording.g[0]));
    EXPECT_LT(Decibels(loop.peak_grms / kStandardGrms), 3);
  }
}

TEST(ModelLoop, ResolvesHalfAHertzInTheFineRange) {
  ModelLoop loop(ProgramOf(spectra::kLowBand, Resolution::kFine), {});
  SettledMinute(loop);
  const rig::Recording recording = loop.Record(120);
  EXPECT_NEAR(Decibels(Rms(recording.g[0])), 0, 0.2);
  ExpectProfile(Welch(recording.g[0], 16384), spectra::kLowBand);
}

TEST(ModelLoop, HoldsTheMeanOrTheLargerOfTwoChannelsToTheProfile) {
  for (const ControlMode mode : {ControlMode::kAverage, ControlMode::kExtremal}) {
    TestProgram program = ProgramOf(kStandard);
    program.control = mode;
    ModelLoop loop(program, {.channels = {{{}, kResonance}}});
    const rig::Recording recording = SettledMinute(loop);
    spectra::Density control = Welch(recording.g[0]);
    std::ranges::transform(control, Welch(recording.g[1]), control.begin(), [&](auto a, auto b) {
      return mode == ControlMode::kAverage ? (a + b) / 2 : std::max(a, b);
    });
    ExpectProfile(control);
  }
}

TEST(ModelLoop, ReachesTheProgrammedKurtosis) {
  for (const double kurtosis : {4, 7}) {
    TestProgram program = ProgramOf(kStandard);
    program.system = {.kurtosis_control = true, .clip_or_kurtosis = kurtosis};
    ModelLoop loop(program, {});
    const rig::Recording recording = SettledMinute(loop);
    EXPECT_NEAR(rig::Kurtosis(recording.g[0]), kurtosis, 0.1 * kurtosis);
    EXPECT_NEAR(loop.shown_kurtosis, kurtosis, 0.1 * kurtosis);
    ExpectProfile(Welch(recording.g[0]));
  }
}

TEST(ModelLoop, GivesWayToTheForceLimitOnlyWhileItMust) {
  // A load of 10 lbs on a force sensor of 10 mV/lb gives the rig's 100 mV/g.
  TestProgram program = ProgramOf(kStandard);
  program.channels[2].sensitivity = 10;
  program.random_force = {.on = true, .limit = 40};
  ModelLoop loop(program, {});
  EXPECT_NEAR(Decibels(Rms(SettledMinute(loop).g[0]) / 4), 0, 0.3);

  // The next run comes up to its pretest, not to the limit.
  loop.Start();
  ASSERT_TRUE(loop.RunUntil([&] { return loop.stages.back() == Stage::kPretestAdjust; }, 30));
  EXPECT_LT(loop.peak_grms, kStandardGrms / 2);

  SettledMinute(loop);
  loop.shaker.channels[1].mv_per_g = 50;
  loop.Record(kSettlingSeconds);
  EXPECT_FALSE(loop.servo.ForceLimOn);
  EXPECT_NEAR(Decibels(Rms(loop.Record(30).g[0]) / kStandardGrms), 0, 0.3);
}

TEST(ModelLoop, AfterALevelStepHoldsTheLowerOfTheDemandAndTheForceLimit) {
  // The load is 10 lbs, as above.
  const struct {
    double level_step;
    float limit;
    double grms;
  } cases[] = {{2, 100, 8.57}, {4, 100, 10}, {0.25, 28, 2.8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level_step);
    TestProgram program = ProgramOf(kStandard);
    program.channels[2].sensitivity = 10;
    program.random_force = {.on = true, .limit = c.limit};
    ModelLoop loop(program, {});
    ASSERT_TRUE(loop.RunToFullTest(40));
    loop.servo.ManLvl = c.level_step;
    // The force is too high for a while, as when a part rattles.
    loop.shaker.channels[1].mv_per_g = 150;
    loop.Record(30);
    loop.shaker.channels[1].mv_per_g = 100;
    // The force is a long average, so the level swings past the limit once on its way back.
    loop.Record(2 * kSettlingSeconds);
    loop.peak_grms = 0;
    EXPECT_NEAR(Decibels(Rms(loop.Record(30).g[0]) / c.grms), 0, 0.3);
    EXPECT_LT(Decibels(loop.peak_grms / c.grms), 1);
  }
}

TEST(ModelLoop, WaitsAtThePretestAndFollowsALevelStep) {
  ModelLoop loop(ProgramOf(kStandard), {});
  loop.program.parameters.pretest_hold = true;
  loop.Record(90);
  EXPECT_EQ(loop.stages.back(), Stage::kPretestHold);
  EXPECT_FALSE(loop.dynamic_range_spent);
  EXPECT_NEAR(Decibels(Rms(loop.Record(20).g[0]) / kStandardGrms), -6, 0.3);

  loop.phase = RandomPhase::kRampToFullTest;
  loop.servo.FullEntered = false;
  loop.servo.ManLvl = 2;
  EXPECT_NEAR(Decibels(Rms(SettledMinute(loop).g[0]) / kStandardGrms), 3, 0.2);
}

TEST(ModelLoop, AsksTheOperatorWhenThePretestCannotMeetItsLimits) {
  ModelLoop loop(WithAlarm(ProgramOf(kStandard), 0.5), {});
  for (const bool last_round : {false, true}) {
    ASSERT_TRUE(loop.RunUntil([&] { return std::exchange(loop.dynamic_range_spent, false); }, 90));
    EXPECT_EQ(loop.phase, RandomPhase::kPretest);
    if (!last_round) RetryPretest(loop.servo);
  }
  loop.program.parameters.pretest_hold = true;
  AcceptPretest(loop.servo);
  EXPECT_TRUE(loop.RunUntil([&] { return loop.stages.back() == Stage::kPretestHold; }, 2));
}

TEST(ModelLoop, NamesWhatIsWrongWithTheShaker) {
  using enum ServoFault;
  const struct {
    const char* name;
    rig::Shaker shaker;
    ServoFault fault;
    double most_drive;
  } cases[] = {
      {"noisy", {.noise_counts_rms = 500}, kHighNoise, 1},
      {"open loop", {.channels = {{{.connected = false}}}}, kLowServoGain, 400},
      {"weak amplifier", {.drive_counts_per_g = 8000}, kLowLoopGain, 8000},
      // At the full level it would need about twice the drive that there is.
      {"sensor on a spring", {.channels = {{{.resonance_hz = 400}}}}, kLowAmplifierGain, 20000},
  };
  for (const auto& c : cases) {
    ModelLoop loop(ProgramOf(kStandard), c.shaker);
    loop.Record(60);
    EXPECT_EQ(loop.fault, c.fault) << c.name;
    EXPECT_LT(loop.servo.OutRms, c.most_drive) << c.name;
    EXPECT_EQ(std::ranges::count(loop.stages, Stage::kFullTest), 0) << c.name;
  }
}

// The loop test's steps may be large, and reach its top early. An open loop is still given up as
// soon after that as the law's steps of 4 dB would, not held there with the drive on.
TEST(ModelLoop, GivesUpAnOpenLoopSoonAfterItsDriveReachesTheTop) {
  constexpr int kLawsCyclesAtTheTop = 4;
  // The top is heard a frame after it plays, by the measurement of the cycle after next.
  constexpr int kCyclesToHear = 2;
  for (const Resolution range : {Resolution::k2Hz, Resolution::kFine}) {
    SCOPED_TRACE(static_cast<int>(range));
    ModelLoop loop(ProgramOf(kStandard, range), {.channels = {{{.connected = false}}}});
    ASSERT_TRUE(loop.RunUntil([&] { return loop.PlayingDriveRms() > kLoopTestTopRms / 1.1; }, 60));
    const double top_at = loop.seconds_run;
    loop.Record(60);
    EXPECT_EQ(loop.fault, ServoFault::kLowServoGain);
    const TestPlan plan = PlanOf(loop.program);
    const double most_seconds =
        (kLawsCyclesAtTheTop + kCyclesToHear) * plan.ServoCycle().count() + 1 / plan.line_spacing;
    EXPECT_LT(loop.seconds_run - top_at, most_seconds);
  }
}

TEST(ModelLoop, StopsBeforeTheDriveChasesALostSensor) {
  for (const Stage cut_in :
       {Stage::kRampToPretest, Stage::kPretestAdjust, Stage::kRampToFullTest, Stage::kFullTest}) {
    SCOPED_TRACE(static_cast<int>(cut_in));
    ModelLoop loop(ProgramOf(kStandard), {});
    ASSERT_TRUE(loop.RunUntil([&] { return std::ranges::count(loop.stages, cut_in) > 0; }, 40));
    const double drive = loop.servo.OutRms;
    loop.shaker.channels[0].connected = false;
    loop.Record(2);
    EXPECT_EQ(loop.fault, ServoFault::kSignalLost);
    EXPECT_LT(loop.servo.OutRms, 2 * drive);
  }
}

// Persistent underruns, or an input that is always lost, leave every block without a table heard.
TEST(ModelLoop, StopsWhenItsStepsAreNeverHeard) {
  const struct {
    Resolution range;
    Stage waits_in;
    double weaker;  ///< The amplifier's loss of gain, as the steps go unheard.
  } cases[] = {
      {Resolution::k2Hz, Stage::kLoopTest, 1},
      {Resolution::k2Hz, Stage::kRampToPretest, 1},
      // The ramp to the full level would otherwise arrive by the level alone.
      {Resolution::k2Hz, Stage::kRampToFullTest, 4},
      // At the level, where the passes would make good the silence of a gap in the drive.
      {Resolution::k2Hz, Stage::kFullTest, 4},
      {Resolution::kFine, Stage::kRampToPretest, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.range) << ", " << static_cast<int>(c.waits_in));
    ModelLoop loop(ProgramOf(kStandard, c.range), {});
    ASSERT_TRUE(loop.RunUntil([&] { return std::ranges::count(loop.stages, c.waits_in) > 0; }, 60));
    const double drive = loop.servo.OutRms;
    const double deaf_at = loop.seconds_run;
    loop.hears_no_table = true;
    loop.shaker.drive_counts_per_g *= c.weaker;
    loop.Record(60);
    EXPECT_EQ(loop.fault, ServoFault::kNeverHeard);
    if (c.waits_in != Stage::kFullTest) {
      EXPECT_NE(loop.phase, RandomPhase::kFullTest);
    }
    // More than twice the longest lead that a healthy run sees, and not much more.
    EXPECT_LT(loop.seconds_run - deaf_at, c.range == Resolution::kFine ? 20 : 10);
    EXPECT_LT(loop.servo.OutRms, 2 * drive);
  }
}

// An engine held up for a moment leaves the table still, and every block that spans the gap
// reports that it heard no table. That is no lost sensor, and the drive that comes back must not
// make good the silence.
TEST(ModelLoop, TakesAGapInTheDriveForNoLostSensor) {
  constexpr double kMostOverDb = 1;
  for (const Resolution range : {Resolution::k2Hz, Resolution::kFine}) {
    const bool fine = range == Resolution::kFine;
    const spectra::Profile& profile = fine ? spectra::kLowBand : kStandard;
    const double profile_grms = fine ? 1 : kStandardGrms;
    for (const double gap : {0.75, 3.0}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(range) << ", " << gap << " s");
      ModelLoop loop(ProgramOf(profile, range), {});
      ASSERT_TRUE(loop.RunToFullTest(fine ? 150 : 75));
      loop.Record(10);
      // The sensors hear a still table, as the engine reports no table heard.
      const auto hear_table = [&](bool heard) {
        loop.hears_no_table = !heard;
        for (rig::Channel& channel : loop.shaker.channels) channel.connected = heard;
      };
      hear_table(false);
      loop.Record(gap);
      for (rig::Channel& channel : loop.shaker.channels) channel.connected = true;
      // The blocks that reach back into the gap, of 0.5 s or 2 s.
      loop.Record(fine ? 2 : 0.5);
      hear_table(true);
      const rig::Recording after = loop.Record(20);
      EXPECT_EQ(loop.fault, std::nullopt);
      if (loop.fault) continue;
      EXPECT_EQ(loop.phase, RandomPhase::kFullTest);
      const std::vector<double>& g = after.g[0];
      const std::size_t second = spectra::kRate;
      double loudest = 0;
      for (std::size_t at = 0; at + second <= g.size(); at += second) {
        loudest = std::max(loudest, Rms(std::span(g).subspan(at, second)));
      }
      EXPECT_LT(Decibels(loudest / profile_grms), kMostOverDb);
    }
  }
}

TEST(ModelLoop, DoesNotTakeAVeryLowPretestForALostSensor) {
  ModelLoop loop(ProgramOf(kStandard), {.drive_counts_per_g = 1000, .noise_counts_rms = 12});
  loop.program.parameters.pretest_level = -30;
  EXPECT_TRUE(loop.RunToFullTest(60));
}

TEST(ModelLoop, DoesNotClaimAFullTestThatTheAmplifierCannotGive) {
  ModelLoop loop(ProgramOf(kStandard), {});
  loop.program.parameters.pretest_level = -20;
  loop.program.parameters.pretest_hold = true;
  ASSERT_TRUE(
      loop.RunUntil([&] { return std::ranges::count(loop.stages, Stage::kPretestHold); }, 40));
  loop.phase = RandomPhase::kRampToFullTest;
  loop.servo.FullEntered = false;
  // The amplifier limits: it takes back each step that the servo makes, as the step is played.
  const double counts_per_g_per_count = loop.shaker.drive_counts_per_g / loop.PlayingDriveRms();
  while (!loop.fault && loop.seconds_run < 60) {
    loop.shaker.drive_counts_per_g = counts_per_g_per_count * loop.PlayingDriveRms();
    loop.Record(0.1);
  }
  EXPECT_EQ(loop.fault, ServoFault::kFullLevelOutOfReach);
  EXPECT_EQ(std::ranges::count(loop.stages, Stage::kFullTest), 0);
}

// In the coarser ranges "At Full Test" is claimed with the table at the level that the meter and
// the log then show, not while it still climbs towards it within the lines' tolerance.
TEST(ModelLoop, ClaimsTheFullTestWithTheTableAtItsLevel) {
  constexpr double kSpanSeconds = 3, kStepSeconds = 0.1;
  constexpr double kMostErrorDb = 0.3;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz}) {
    SCOPED_TRACE(static_cast<int>(range));
    ModelLoop loop(ProgramOf(kStandard, range), {});
    std::deque<double> latest;  // The table's acceleration over the last few seconds.
    while (loop.phase != RandomPhase::kFullTest && !loop.fault && loop.seconds_run < 75) {
      const rig::Recording step = loop.Record(kStepSeconds);
      latest.insert(latest.end(), step.g[0].begin(), step.g[0].end());
      const auto kept = static_cast<size_t>(kSpanSeconds * step.rate);
      if (latest.size() > kept) latest.erase(latest.begin(), latest.end() - kept);
    }
    ASSERT_EQ(loop.phase, RandomPhase::kFullTest);
    const std::vector<double> span(latest.begin(), latest.end());
    EXPECT_NEAR(Decibels(Rms(span) / kStandardGrms), 0, kMostErrorDb);
  }
}

// The way up to the full test. The servo hears each drive seconds after it made it.

// The way up leaves some lines a dB or two off their demand, and the law alone takes a small error
// out over minutes. A band's 4 s windows scatter by up to some 2 dB about its mean, so a band whose
// first 20 s of the full test stand over 1 dB on average would put windows over the 3 dB bound.
TEST(ModelLoop, TakesTheWayUpsLeftoversOutOfEveryBandInItsFirstSeconds) {
  constexpr double kSeconds = 20;
  constexpr double kMostMeanDb = 1;
  for (const spectra::RampCase& c : {spectra::RampCase{Resolution::k2Hz, -3, "flat"},
                                     spectra::RampCase{Resolution::k6Hz, -6, "spring"},
                                     spectra::RampCase{Resolution::k10Hz, -3, "mode"}}) {
    SCOPED_TRACE(testing::PrintToString(c));
    ModelLoop loop(ProgramOf(spectra::ProfileOf(c), c.range), {.channels = {spectra::SensorOf(c)}});
    loop.program.parameters.pretest_level = c.pretest_db;
    ASSERT_TRUE(loop.RunToFullTest(40));
    const rig::Recording first = loop.Record(kSeconds);
    EXPECT_LT(spectra::OvertestOf(first.g[0], spectra::ProfileOf(c), kSeconds).band_db,
              kMostMeanDb);
  }
}

// At −3 dB the pretest is within reach of the full level, which the passes then take up at once.
// Under two close modes the pretest leaves the lowest lines some 10 dB under their demand, and the
// input shows a pass only cycles later: the passes went on lifting those lines up to what one
// measurement of a few lines allowed, and under this draw of the drive that read them low, so the
// 25 Hz band stood 4 dB over in the first seconds of the full test.
TEST(ModelLoop, LiftsTheLowestLinesToTheFullLevelWithoutOvershoot) {
  constexpr int kDrawThatReadThemLow = 5;
  // From the ramp's start, through the arrival, some 8 s later, and the first seconds after it.
  constexpr double kSeconds = 20;
  const spectra::RampCase c{Resolution::k6Hz, -3, "two modes"};
  ModelLoop loop(ProgramOf(spectra::ProfileOf(c), c.range), {.channels = {spectra::SensorOf(c)}},
                 kDrawThatReadThemLow);
  loop.program.parameters.pretest_level = c.pretest_db;
  ASSERT_TRUE(loop.RunUntil([&] { return loop.full_ramp_at.has_value(); }, 40));
  const rig::Recording recording = loop.Record(kSeconds);
  ASSERT_TRUE(loop.full_test_at);
  const spectra::Overtest overtest = spectra::OvertestOf(recording.g[0], spectra::ProfileOf(c));
  EXPECT_LT(overtest.band_db, 3) << overtest;
}

// In the coarser ranges a low third octave is three to five lines, and one measurement of them
// scatters by some dB. Under these draws of the drive the passes followed that scatter: seconds in
// which the band read low lifted its drive, and the seconds after stood 3.8 and 4.1 dB over.
// Under the third the pretest's passes lifted the lowest lines by several dB while they were
// measured, the response carried to the full level read them high, and the 25 Hz band stood 4.1
// dB over after the arrival.
TEST(ModelLoop, KeepsANarrowLowBandOffItsOwnScatter) {
  const struct {
    spectra::RampCase ramp;
    int draw;
  } cases[] = {{{Resolution::k2Hz, -6, "two modes"}, 128},
               {{Resolution::k10Hz, -9, "two modes"}, 572},
               {{Resolution::k2Hz, -12, "two modes"}, 505}};
  for (const auto& [c, draw] : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    ModelLoop loop(ProgramOf(spectra::ProfileOf(c), c.range), {.channels = {spectra::SensorOf(c)}},
                   draw);
    loop.program.parameters.pretest_level = c.pretest_db;
    const rig::Recording recording = loop.Record(spectra::PatienceOf(c) + 40);
    ASSERT_TRUE(loop.full_test_at);
    const spectra::Overtest overtest =
        spectra::RampOvertestOf(recording.g[0], c, loop.full_ramp_at.value_or(0));
    EXPECT_LT(overtest.band_db, 3) << overtest;
  }
}

// The passes judge each block by a long average of the shaker's response. A change of the shaker's
// own gain is no scatter, and the table comes back to its level as soon as it did when the passes
// judged by the latest measurements.
TEST(ModelLoop, FollowsAStepInTheShakersGainAtTheFullLevel) {
  constexpr double kStepDb = 3, kWithinDb = 0.5;
  constexpr double kSeconds = 10, kSpanSeconds = 2;
  ModelLoop loop(ProgramOf(kStandard, Resolution::k2Hz), {});
  ASSERT_TRUE(loop.RunToFullTest(75));
  loop.Record(kSettlingSeconds);
  loop.shaker.drive_counts_per_g /= AmplitudeRatio(kStepDb);
  loop.Record(kSeconds);
  EXPECT_NEAR(Decibels(Rms(loop.Record(kSpanSeconds).g[0]) / kStandardGrms), 0, kWithinDb);
  EXPECT_EQ(loop.fault, std::nullopt);
}

// At the full level the control sensor's reading drops by 20 dB for 2 s, as through a connector
// that opens for a moment, and is then whole again. Every quarter of the band falls alike, as it
// would for an amplifier turned down; when the average response took that at once, the drive
// climbed through the dropout and the table stood 6 to 8 dB over its level when the reading came
// back, where the passes alone take it to about +1 dB.
TEST(ModelLoop, TakesNoBriefDropoutOfTheControlReadingForAChangeOfGain) {
  constexpr double kDropDb = 20, kDropSeconds = 2, kAfterSeconds = 10, kSpanSeconds = 1;
  constexpr double kMostOverDb = 1.5, kMostBandDb = 3;
  constexpr rig::Channel kTwoModes{
      .resonance_hz = 300, .q = 20, .local_mode = true, .second_hz = 330, .second_q = 20};
  for (const Resolution range : {Resolution::k2Hz, Resolution::k10Hz})
    for (const bool modes : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(range) << (modes ? " two modes" : " flat"));
      const spectra::Profile& profile = modes ? spectra::kToFiveHundred : kStandard;
      ModelLoop loop(ProgramOf(profile, range), {.channels = {modes ? kTwoModes : rig::Channel{}}});
      ASSERT_TRUE(loop.RunToFullTest(75));
      loop.Record(30);
      const double grms = Rms(loop.Record(4).g[0]);
      const double mv_per_g = loop.shaker.channels[0].mv_per_g;
      loop.shaker.channels[0].mv_per_g = mv_per_g / AmplitudeRatio(kDropDb);
      rig::Recording recording = loop.Record(kDropSeconds);
      loop.shaker.channels[0].mv_per_g = mv_per_g;
      double worst = -100;
      for (double t = 0; t < kAfterSeconds; t += kSpanSeconds) {
        const rig::Recording span = loop.Record(kSpanSeconds);
        worst = std::max(worst, Decibels(Rms(span.g[0]) / grms));
        recording.g[0].insert(recording.g[0].end(), span.g[0].begin(), span.g[0].end());
      }
      const spectra::Overtest overtest = spectra::OvertestOf(recording.g[0], profile);
      std::cout << "[ measured ] worst second after the dropout " << worst << " dB, " << overtest
                << std::endl;
      EXPECT_LT(worst, kMostOverDb);
      EXPECT_LT(overtest.band_db, kMostBandDb) << overtest;
      EXPECT_EQ(loop.fault, std::nullopt);
    }
}

// At the full level the control sensor comes loose and rides a spring of 400 Hz: it reads many dB
// over at the spring's resonance and ever less above it, the drive climbs after what it misses,
// and the table goes over by more than 10 dB until the amplifier runs out. When the whole average
// response was scaled to the spring's jump at 400 Hz as to a change of the shaker's gain, the drive
// crept up for 50 to 110 s instead of some 15, with the table as far over. Come loose in the ramp
// to the full level or in the first seconds of it, where the lowest lines begin their averages
// afresh, it must be told as soon: a hold on blocks that began afresh there told it 2 to 4 times
// later.
TEST(ModelLoop, StopsSoonAfterTheControlSensorComesLooseOntoASpring) {
  constexpr double kStepSeconds = 0.25, kMostSeconds = 20, kMostSecondsFarOver = 10;
  constexpr double kFarOverDb = 10;
  constexpr double kInTheRamp = -1;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz})
    for (const double after_full_test : {kInTheRamp, 0.0, 5.0, 20.0}) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(range) << ", loose "
                   << (after_full_test == kInTheRamp
                           ? std::string("in the ramp")
                           : std::to_string(after_full_test) + " s after the full test"));
      ModelLoop loop(ProgramOf(kStandard, range), {});
      if (after_full_test == kInTheRamp) {
        ASSERT_TRUE(loop.RunUntil([&] { return loop.full_ramp_at.has_value(); }, 75));
      } else {
        ASSERT_TRUE(loop.RunToFullTest(75));
        loop.Record(after_full_test);
      }
      loop.shaker.channels[0] = {.resonance_hz = 400};
      loop.Retune();
      double seconds = 0, far_over = 0;
      while (!loop.fault && seconds < 2 * kMostSeconds) {
        // Channel 2 stays on the table.
        const rig::Recording recording = loop.Record(kStepSeconds);
        if (Decibels(Rms(recording.g[1]) / kStandardGrms) > kFarOverDb) far_over += kStepSeconds;
        seconds += kStepSeconds;
      }
      std::cout << "[ measured ] told after " << seconds << " s, the table over +" << kFarOverDb
                << " dB for " << far_over << " s" << std::endl;
      EXPECT_EQ(loop.fault, ServoFault::kLowAmplifierGain);
      EXPECT_LT(seconds, kMostSeconds);
      EXPECT_LT(far_over, kMostSecondsFarOver);
    }
}

// A shaker that needs 96 % of the drive there is gives its test. Judged by the drive that the
// averaged response says the test needs, which by that average's scatter read a few per cent high,
// four of twelve such runs were stopped as "Low Amplifier Gain", some after their full test.
TEST(ModelLoop, StopsNoShakerThatCanGiveItsTest) {
  constexpr double kCountsPerG = 1660;
  constexpr double kMostSecondsToFullTest = 40;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz}) {
    for (const int draw : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(range) << " draw " << draw);
      ModelLoop loop(ProgramOf(kStandard, range), {.drive_counts_per_g = kCountsPerG}, draw);
      loop.Record(kMostSecondsToFullTest + 20);
      EXPECT_EQ(loop.fault, std::nullopt);
      ASSERT_TRUE(loop.full_test_at);
      EXPECT_LT(*loop.full_test_at, kMostSecondsToFullTest);
    }
  }
}

// A shaker that needs a little more than all the drive there is is told "Low Amplifier Gain" and
// never claims its full test first: while the drive that the response says the test needs stood
// over the top, two of six such runs claimed it two seconds before they were stopped.
TEST(ModelLoop, ClaimsNoFullTestOfAShakerThatCannotGiveIt) {
  constexpr double kCountsPerG = 1730;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k10Hz}) {
    for (const int draw : {1, 2, 3}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(range) << " draw " << draw);
      ModelLoop loop(ProgramOf(kStandard, range), {.drive_counts_per_g = kCountsPerG}, draw);
      loop.Record(60);
      EXPECT_EQ(loop.fault, ServoFault::kLowAmplifierGain);
      EXPECT_FALSE(loop.full_test_at) << *loop.full_test_at;
    }
  }
}

// At the full level the response changes in part of the band: a mode of the fixture appears at
// 600 Hz, or a resonance moves from 400 to 340 Hz. From the 10th to the 20th second the worst
// third octave reads within half a dB of what a table held exactly at its profile reads; followed
// at the long average's own pace, it stood 3.3 to 5.6 dB over, and with the blocks begun afresh
// only on measurements that stood off one by one, 2.6 dB where the mode appeared.
TEST(ModelLoop, FollowsAChangeInPartOfTheBand) {
  constexpr double kMostBandDb = 2.5;
  const struct {
    const char* name;
    rig::Channel before, after;
  } changes[] = {
      {"a mode appears", {}, {.resonance_hz = 600, .q = 4, .local_mode = true}},
      {"a resonance moves", kResonance, {.resonance_hz = 340, .local_mode = true}},
  };
  for (const auto& [name, before, after] : changes) {
    for (const Resolution range : {Resolution::k2Hz, Resolution::k10Hz}) {
      SCOPED_TRACE(testing::Message() << name << " " << static_cast<int>(range));
      ModelLoop loop(ProgramOf(kStandard, range), {.channels = {before}});
      ASSERT_TRUE(loop.RunToFullTest(75));
      loop.Record(30);
      loop.shaker.channels[0] = after;
      loop.Retune();
      loop.Record(10);
      const spectra::Overtest overtest = spectra::OvertestOf(loop.Record(10).g[0], kStandard);
      std::cout << "[ measured ] " << name << ", 10 to 20 s after: " << overtest << std::endl;
      EXPECT_LT(overtest.band_db, kMostBandDb) << overtest;
      EXPECT_EQ(loop.fault, std::nullopt);
    }
  }
}

// The operator steps the level at the full level by 6 dB. Set back, the table is over its demand
// as a whole, which is the harm itself, and comes down within seconds: taken at the pace of a
// shortfall, by a prediction that does not lag as the measurements do, it stood 2.3 dB over after
// 4 s. Set up, it arrives as soon as it did when the passes went by the latest measurements, 1 dB
// short in the 4th second, where it stood 2.4 dB short.
TEST(ModelLoop, FollowsTheOperatorsStepOfTheLevel) {
  constexpr double kSeconds = 3;
  const struct {
    double step_db, most_over_db, most_under_db;
  } steps[] = {{-6, 1, -100}, {6, 100, -1.2}};
  for (const auto& [step_db, most_over_db, most_under_db] : steps)
    for (const Resolution range : {Resolution::k2Hz, Resolution::k10Hz}) {
      SCOPED_TRACE(testing::Message() << step_db << " dB " << static_cast<int>(range));
      ModelLoop loop(ProgramOf(kStandard, range), {.channels = {kResonance}});
      ASSERT_TRUE(loop.RunToFullTest(75));
      loop.Record(20);
      loop.servo.ManLvl = PowerRatio(step_db);
      loop.Record(kSeconds);
      const double off = Decibels(Rms(loop.Record(1).g[0]) / kStandardGrms) - step_db;
      std::cout << "[ measured ] off the new level " << kSeconds << " s after: " << off << " dB"
                << std::endl;
      EXPECT_LT(off, most_over_db);
      EXPECT_GT(off, most_under_db);
    }
}

// A resonance moves slowly at the full level, from 400 to 340 Hz over a minute. Its flank is a
// change of the response that no few measurements in a row show, and an average that lagged it
// held the worst third octave of some ten seconds 3.2 to 3.8 dB over its profile, where the passes
// that went by the latest measurements held it at 3.0 to 3.4.
TEST(ModelLoop, FollowsAResonanceThatMovesSlowly) {
  constexpr double kFromHz = 400, kToHz = 340, kSeconds = 60, kStepSeconds = 0.5;
  constexpr int kSpans = 8, kStepsInASpan = 20;
  constexpr double kMostBandDb = 3;
  for (const Resolution range : {Resolution::k2Hz, Resolution::k10Hz})
    for (const int draw : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(range) << " draw " << draw);
      ModelLoop loop(ProgramOf(kStandard, range), {.channels = {kResonance}}, draw);
      ASSERT_TRUE(loop.RunToFullTest(75));
      loop.Record(40);
      double worst = -100;
      for (int span = 0; span < kSpans; ++span) {
        rig::Recording recording;
        for (int step = 0; step < kStepsInASpan; ++step) {
          double& hz = loop.shaker.channels[0].resonance_hz;
          hz = std::max(kToHz, hz - (kFromHz - kToHz) * kStepSeconds / kSeconds);
          loop.Retune();
          const rig::Recording part = loop.Record(kStepSeconds);
          recording.rate = part.rate;
          recording.g[0].insert(recording.g[0].end(), part.g[0].begin(), part.g[0].end());
        }
        worst = std::max(worst, spectra::OvertestOf(recording.g[0], kStandard).band_db);
      }
      std::cout << "[ measured ] worst third octave over 10 s: " << worst << " dB" << std::endl;
      EXPECT_LT(worst, kMostBandDb);
      EXPECT_EQ(loop.fault, std::nullopt);
    }
}

// Under the force limit the force sensor's reading grows in part of the band, as a mode of the
// payload at 300 Hz: the force stands over its limit until the limit and the passes take it out.
// Judged by the averaged response, each block took the whole band's shortfall after the limit had
// cut the drive, and 15 to 20 s after the force stood 0.9 to 1.1 dB over; going by the latest
// measurements, as under the force limit they do, 0.6 to 0.9 dB, and 10 to 15 s after up to 2.1.
TEST(ModelLoop, TakesAForceThatGrowsInPartOfTheBandBackUnderItsLimit) {
  constexpr double kLimitGrms = 4;
  const double most_over_db[] = {2.15, 0.9};
  for (const Resolution range : {Resolution::k2Hz, Resolution::k6Hz, Resolution::k10Hz})
    for (const int draw : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(range) << " draw " << draw);
      TestProgram program = ProgramOf(kStandard, range);
      program.channels[2].sensitivity = 10;
      program.random_force = {.on = true, .limit = 40};
      ModelLoop loop(program, {}, draw);
      ASSERT_TRUE(loop.RunToFullTest(75));
      loop.Record(80);
      loop.shaker.channels[1] = {.resonance_hz = 300, .q = 4, .local_mode = true};
      loop.Retune();
      loop.Record(10);
      for (const double most : most_over_db) {
        const double over = Decibels(Rms(loop.Record(5).g[1]) / kLimitGrms);
        std::cout << "[ measured ] " << static_cast<int>(range) << " " << draw
                  << " force over its limit: " << over << " dB" << std::endl;
        EXPECT_LT(over, most);
      }
      EXPECT_EQ(loop.fault, std::nullopt);
    }
}

// In the fine range a measurement takes 1.2 s and shows a step of the drive 4 to 5 measurements
// after it was made. From a pretest 2 or 3 dB down the ramp lands in one step: it hears the
// pretest's last pass (5 measurements), takes a second measurement of that drive, hears its step
// (5), settles (3), and finds the table at its level three times in a row (3). "At Full Test" is
// due 17 measurements after the ramp began, or the rig, which runs some 6 s behind the model,
// misses its minute. Under these draws the ramp took 22 to 24 of them: stepped on one measurement,
// whose scatter is some 0.27 dB, it landed more than 1 dB short, or took one that read 2.4 or 3.8
// dB down for its arrival, and the gentle passes climbed the rest. From a pretest 18 dB down on two
// modes the first step, held back block by block, does not wait for a second measurement: it took
// 19 measurements when it did. From a pretest 1 dB down with the pretest's last step still far from
// being heard, the wait for it and for a second measurement took 20 and 21 of them, where the
// passes from the ramp's start take the table up in 12.
TEST(ModelLoop, ArrivesFromAPretestNearTheFullLevelAsSoonAsItsStepIsHeard) {
  constexpr double kMeasurementsToArrive = 5 + 1 + 5 + 3 + 3;
  const struct {
    double pretest_db;
    std::string_view shaker;
    int draw;
  } rows[] = {{-3, "mode", 9},       {-3, "mode", 50},  {-3, "mode", 97},
              {-3, "mode", 138},     {-3, "mode", 150}, {-2, "mode", 9},
              {-18, "two modes", 7}, {-1, "mode", 1},   {-1, "spring", 9}};
  for (const auto& row : rows) {
    const spectra::RampCase c{.range = Resolution::kFine,
                              .pretest_db = row.pretest_db,
                              .shaker = row.shaker,
                              .draw = row.draw};
    SCOPED_TRACE(testing::PrintToString(c) + ", draw " + std::to_string(c.draw));
    ModelLoop loop(ProgramOf(spectra::ProfileOf(c), c.range), {.channels = {spectra::SensorOf(c)}},
                   c.draw);
    loop.program.parameters.pretest_level = c.pretest_db;
    const rig::Recording recording = loop.Record(spectra::PatienceOf(c) + 20);
    ASSERT_TRUE(loop.full_ramp_at && loop.full_test_at);
    const double measurement = PlanOf(loop.program).ServoCycle().count();
    EXPECT_LT(*loop.full_test_at - *loop.full_ramp_at, (kMeasurementsToArrive + 0.5) * measurement);
    const spectra::Overtest overtest =
        spectra::RampOvertestOf(recording.g[0], c, *loop.full_ramp_at);
    EXPECT_LT(overtest.overall_db, 1.0) << overtest;
    EXPECT_LT(overtest.band_db, 3.0) << overtest;
  }
}

class RampUp : public testing::TestWithParam<spectra::RampCase> {};

TEST_P(RampUp, NeverGoesOverTheTestAndArrivesInTime) {
  const spectra::RampCase& c = GetParam();
  ModelLoop loop(ProgramOf(spectra::ProfileOf(c), c.range), {.channels = {spectra::SensorOf(c)}},
                 c.draw);
  loop.program.parameters.pretest_level = c.pretest_db;
  const rig::Recording recording = loop.Record(spectra::PatienceOf(c) + 40);
  ASSERT_TRUE(loop.full_test_at) << loop.seconds_run;
  const spectra::Overtest overtest =
      spectra::RampOvertestOf(recording.g[0], c, loop.full_ramp_at.value_or(0));
  std::cout << "[ measured ] " << testing::PrintToString(c) << ": " << overtest
            << ", at full test after " << *loop.full_test_at << " s" << std::endl;
  EXPECT_EQ(loop.fault, std::nullopt);
  EXPECT_LT(*loop.full_test_at, spectra::PatienceOf(c));
  EXPECT_LT(overtest.overall_db, 1.0);
  EXPECT_LT(overtest.band_db, 3.0);
}

INSTANTIATE_TEST_SUITE_P(ModelLoop, RampUp, testing::ValuesIn(spectra::AllRampCases()));

}  // namespace
}  // namespace quorvel
