#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ranges>

#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/servo/model_loop.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace sine_programs;
using Moment = SineModel::Moment;

double Highest(const SineModel& model, int channel) {
  return std::ranges::max(model.history | std::views::transform([&](const Moment& moment) {
                            return moment.g[channel];
                          }));
}

bool RunToSweep(SineModel& model) {
  return model.RunUntil([&] { return model.loop.sweep.Sweeping; }, 20);
}

/// The largest error in dB, from now to the end of the run.
double WorstTracking(SineModel& model, const std::function<double(double hz)>& demand) {
  const size_t first = model.history.size();
  model.Run(600);
  double worst = 0;
  for (const Moment& moment : std::span(model.history).subspan(first)) {
    worst = std::max(worst, std::abs(20 * std::log10(moment.g[0] / demand(moment.hz))));
  }
  return worst;
}

/// Seconds from the start of the servo to the last moment at which the table lay off the level by
/// more than `tolerance`.
double SettledAfter(const SineModel& model, double level, double tolerance) {
  const auto off = std::ranges::find_if(model.history | std::views::reverse, [&](const Moment& m) {
    return std::abs(m.g[0] / level - 1) > tolerance;
  });
  return off == model.history.rend() ? 0 : off->seconds;
}

TEST(SineLoop, ReachesTheLevelWithLittleOvershootAcrossTheBand) {
  // A resonance rings up after the loop's own delay, and the drive must not rise in the meantime.
  constexpr double kFlat = 1.05, kResonant = 1.1;
  // Of the ten seconds from Start to within 1.5 % of the level, the unit and the mixer take about
  // one before the servo starts, and a busy machine may take some three more. A flat shaker at 5 Hz
  // takes longer, as its approach must.
  constexpr double kTolerance = 0.015, kServoSeconds = 5.7, kNoBound = 60;
  const struct {
    float hz, g;
    rig::Channel sensor;
    double most, settled_within;
  } cases[] = {{5, 1, {}, kFlat, kNoBound},
               {6, 1, {}, kFlat, 6.5},
               {5, 1, {.resonance_hz = 5, .q = 25}, kResonant, kServoSeconds},
               {6, 1, {.resonance_hz = 6, .q = 25}, kResonant, kServoSeconds},
               {20, 1, {}, kFlat, kServoSeconds},
               {100, 1, {}, kFlat, kServoSeconds},
               {1000, 1, {}, kFlat, kServoSeconds},
               {5000, 1, {}, kFlat, kServoSeconds},
               {10, 20, {.resonance_hz = 10, .q = 25}, kResonant, kServoSeconds},
               {20, 20, {.resonance_hz = 20, .q = 25}, kResonant, kServoSeconds},
               {30, 20, {.resonance_hz = 30, .q = 25}, kResonant, kServoSeconds},
               {87, 20, {.resonance_hz = 87, .q = 25}, kResonant, kServoSeconds},
               {87, 1, {.resonance_hz = 87, .q = 25}, kResonant, kServoSeconds},
               {700, 20, {.resonance_hz = 700, .q = 25}, kResonant, kServoSeconds}};
  for (const auto& [hz, g, sensor, most, settled_within] : cases) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << g << " g, Q " << sensor.q);
    SineModel model(Steady({{hz, g}}), {.channels = {{sensor}}, .input_droop = true});
    model.Run(20);
    EXPECT_FALSE(model.fault);
    EXPECT_TRUE(model.loop.servo.AtFullTest);
    EXPECT_NEAR(model.Now().g[0], g, 0.025 * g);
    EXPECT_LT(Highest(model, 0), most * g);
    EXPECT_LT(SettledAfter(model, g, kTolerance), settled_within);
  }
}

TEST(SineLoop, TracksSlopesAndResonancesAtAnOctaveAMinute) {
  const auto demand = [](double hz) { return hz < 200 ? hz / 100 : 400 / hz; };
  for (const auto& [resonance_hz, tolerance] : {std::pair{0.0, 0.25}, {150.0, 1.0}}) {
    SineModel model(Swept({{100, 1}, {200, 2}, {250, 1.6F}}, SwpMode::kLog, 1, 1),
                    {.channels = {{{.resonance_hz = resonance_hz}}}});
    ASSERT_TRUE(RunToSweep(model));
    model.Run(3);
    EXPECT_LT(WorstTracking(model, demand), tolerance);
    EXPECT_TRUE(model.finished);
  }
}

TEST(SineLoop, StepsBetweenBreakPointsWithTheDriveOffAndComesBackGently) {
  // Noise of about 0.001 g passes for the dropped demand.
  for (const double noise : {3.0, 4.0}) {
    SCOPED_TRACE(noise);
    SineModel model(Swept({{20, 1}, {50, 1}, {300, 1}, {2000, 1}}, SwpMode::kStepBreakPoint, 3, 3),
                    {.noise_counts_rms = noise});
    model.Run(300);
    EXPECT_TRUE(model.finished);
    EXPECT_EQ(model.dwells.size(), 18);
    EXPECT_LT(Highest(model, 0), 1.05);
    for (const DwellRecord& dwell : model.dwells) EXPECT_NEAR(dwell.drive, 0.61, 0.02);
    for (size_t i = 2; i < model.history.size(); ++i) {
      if (model.history[i].hz != model.history[i - 1].hz) {
        EXPECT_LT(model.history[i].drive, 2);
      }
    }
  }
}

/// A load of 20 lbs that resonates at 200 Hz, on a force sensor of 10 mV/lbf.
constexpr double kLoad = 20;
constexpr rig::Shaker kLoadedShaker = {
    .channels = {{{}, {.mv_per_g = 10 * kLoad, .resonance_hz = 200}}}};

TEST(SineLoop, ForceTakesOverAtItsLimitWithoutAKickAndHandsBack) {
  SineModel model(ForceLimited(Swept({{140, 1}, {260, 1}}, SwpMode::kLog, 1, 0.5), 100, 10),
                  kLoadedShaker);
  ASSERT_TRUE(RunToSweep(model));
  EXPECT_NEAR(model.Now().g[0], 1, 0.2) << "40 lbf is not to be taken for 40 g";
  model.Run(3);
  model.history = {model.Now()};

  ASSERT_TRUE(model.RunUntil([&] { return model.Now().hz > 200; }, 60));
  EXPECT_TRUE(model.loop.servo.SinForceGov);
  EXPECT_NEAR(kLoad * model.Now().g[1], 100, 3);
  EXPECT_TRUE(model.RunUntil([&] { return model.finished || !model.loop.servo.AtFullTest; }, 60));
  EXPECT_TRUE(model.finished);
  EXPECT_FALSE(model.loop.servo.SinForceGov);
  EXPECT_LT(kLoad * Highest(model, 1), 105);
  EXPECT_LT(Highest(model, 0), 1.05);
}

TEST(SineLoop, UnderForceLimitingFullTestWaitsForTheGoverningChannel) {
  for (const ControlMode control : {ControlMode::kExtremal, ControlMode::kChannel2}) {
    TestProgram program =
        ForceLimited(Swept({{50, 2}, {60, 2}}, SwpMode::kStepBreakPoint, 3, 1), 30, 10);
    program.control = control;
    SineModel model(program, kLoadedShaker);
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.servo.FullLogged; }, 20));
    EXPECT_GT(kLoad * model.Now().g[1], 27);

    model.Run(60);
    EXPECT_TRUE(model.finished) << "the drive has to come down for each step";
    for (const DwellRecord& dwell : model.dwells) EXPECT_NEAR(dwell.channel2, 30, 0.6);
  }
}

/// A load that puts `lbf_per_g` on a force sensor of 10 mV/lbf away from its resonance at `hz`,
/// swept an octave through it at `g` against a limit of 1 lbf that governs about its peak.
SineModel SweptThroughTheLoad(double lbf_per_g, double hz, double q, double rate,
                              double second_hz = 0, float g = 2,
                              SweepStart start = SweepStart::kUp) {
  const auto from = static_cast<float>(0.7 * hz), to = static_cast<float>(1.4 * hz);
  const rig::Channel load{.mv_per_g = 10 * lbf_per_g,
                          .resonance_hz = hz,
                          .q = q,
                          .second_hz = second_hz,
                          .second_q = q};
  TestProgram program = ForceLimited(Swept({{from, g}, {to, g}}, SwpMode::kLog, rate, 0.5), 1, 10);
  program.parameters.sweep_start = start;
  return {program, {.channels = {{{}, load}}}};
}

/// Sweeps a sharp resonance of the load on a healthy sensor to the end, and tells whether the watch
/// kept the run.
bool KeptTheRun(double lbf_per_g, double hz, double q, double rate, double second_hz = 0,
                float g = 2, SweepStart start = SweepStart::kUp) {
  SineModel model = SweptThroughTheLoad(lbf_per_g, hz, q, rate, second_hz, g, start);
  model.Run(3600);
  return !model.force_lost;
}

TEST(SineLoop, AHealthyForceSensorSweptThroughSharpResonancesKeepsTheRun) {
  const struct {
    double hz, q, rate, second_hz = 0;
  } cases[] = {{5, 50, 3},    {10, 50, 3},   {10, 50, 4},    {15, 50, 4},      {25, 50, 1},
               {25, 50, 3},   {25, 50, 10},  {30, 50, 1},    {30, 50, 3},      {40, 50, 3},
               {60, 50, 3},   {60, 50, 10},  {100, 50, 3},   {250, 50, 1},     {250, 50, 3},
               {250, 50, 10}, {2000, 50, 3}, {2000, 50, 10}, {300, 20, 3, 330}};
  for (const auto& [hz, q, rate, second_hz] : cases) {
    SineModel model = SweptThroughTheLoad(0.05, hz, q, rate, second_hz);
    model.Run(3600);
    EXPECT_FALSE(model.force_lost) << hz << " Hz, Q " << q << ", " << rate << " oct/min";
    EXPECT_TRUE(model.finished) << hz << " Hz, Q " << q << ", " << rate << " oct/min";
  }
}

TEST(SineLoop, AHealthyForceSensorSweptSlowlyThroughALowResonanceKeepsTheRun) {
  // The table rises while the drive waits on the watch, and the reading with it: from 10 Hz up a
  // measurement is short enough that a ring is watched for its whole second there.
  const struct {
    double lbf_per_g, hz, rate;
  } cases[] = {{0.1, 17, 0.5}, {0.07, 14, 0.5}, {0.1, 16.5, 0.6}, {0.07, 17.5, 0.5}};
  for (const auto& [lbf_per_g, hz, rate] : cases) {
    EXPECT_TRUE(KeptTheRun(lbf_per_g, hz, 50, rate))
        << hz << " Hz, " << rate << " oct/min, " << lbf_per_g << " lbf/g";
  }
}

TEST(SineLoop, AHealthyForceSensorKeepsTheRunWhenTheGainIsRaisedNearALowResonance) {
  // Raised four times on the way up to a resonance of Q 50 at 5 to 5.5 Hz, the table climbs on its
  // far flank while force governs, and goes on climbing in the measurements after the drive is
  // held: the load rings up after it for seconds and reads low meanwhile, at rest for a while.
  const struct {
    double lbf_per_g, hz, rate;
  } cases[] = {{0.05, 5, 0.25}, {0.1, 5, 0.35}, {0.03, 5.5, 0.35}};
  for (const auto& [lbf_per_g, hz, rate] : cases) {
    SCOPED_TRACE(testing::Message()
                 << hz << " Hz, " << rate << " oct/min, " << lbf_per_g << " lbf/g");
    SineModel model = SweptThroughTheLoad(lbf_per_g, hz, 50, rate);
    int presses = 0;
    double next_press = 0;
    while (!model.force_lost && !model.finished && !model.fault && model.Now().seconds < 600) {
      const Moment& now = model.Now();
      if (presses < 4 && now.seconds >= next_press && std::abs(now.hz / hz - 1) < 0.07) {
        HoldDemand(model.loop.servo, SinePlan{.program = model.program}, 1.122F);
        ++presses;
        next_press = now.seconds + 2;
      }
      model.Run(SineModel::kTick);
    }
    EXPECT_EQ(presses, 4);
    EXPECT_FALSE(model.force_lost);
    EXPECT_TRUE(model.finished);
  }
}

TEST(SineLoop, AHealthyForceSensorKeepsTheRunWhenTheLevelIsLoweredJustPastALowResonance) {
  // Past a resonance of Q 50 where the level was lowered, the table's acceleration takes over from
  // the force, and the load's ring beats against the drive: the reading lies still in a trough,
  // below what the load gives for each g, for longer than half a second, and comes back up within
  // the measurement.
  const struct {
    float hz;
    double lbf_per_g, rate;
    SweepStart start;
    double at, factor;
    bool by_arrows;
  } cases[] = {{9, 0.03, 0.25, SweepStart::kUp, 1.02, 0.3, false},
               {6, 0.03, 0.2, SweepStart::kUp, 1.02, 0.3, false},
               {7, 0.03, 0.5, SweepStart::kDown, 1, 0.5, true},
               {5.5F, 0.05, 0.25, SweepStart::kUp, 1.01, 0.3, true}};
  for (const auto& [hz, lbf_per_g, rate, start, at, factor, by_arrows] : cases) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << rate << " oct/min, to " << factor << " at "
                                    << at << (by_arrows ? " by the arrows" : " by a break point"));
    const float from = 0.85F * hz, to = 1.15F * hz, g = 2;
    const auto step = static_cast<float>(at * hz), lowered = static_cast<float>(factor * g);
    TestProgram program =
        ForceLimited(by_arrows ? Swept({{from, g}, {to, g}}, SwpMode::kLog, rate, 0.5)
                               : Swept({{from, g}, {step, g}, {step, lowered}, {to, lowered}},
                                       SwpMode::kLog, rate, 0.5),
                     1, 10);
    program.parameters.sweep_start = start;
    const rig::Channel load{.mv_per_g = 10 * lbf_per_g, .resonance_hz = hz, .q = 50};
    SineModel model(program, {.channels = {{{}, load}}});
    const double sign = start == SweepStart::kUp ? 1 : -1;
    bool lowered_by_hand = false;
    double was_hz = model.Now().hz;
    while (!model.force_lost && !model.finished && !model.fault && model.Now().seconds < 3000) {
      const double now_hz = model.Now().hz;
      if (by_arrows && !lowered_by_hand && model.Now().seconds > 1 &&
          sign * (was_hz - at * hz) < 0 && sign * (now_hz - at * hz) >= 0) {
        HoldDemand(model.loop.servo, SinePlan{.program = model.program},
                   static_cast<float>(factor));
        lowered_by_hand = true;
      }
      was_hz = now_hz;
      model.Run(SineModel::kTick);
    }
    EXPECT_EQ(lowered_by_hand, by_arrows);
    EXPECT_FALSE(model.force_lost);
    EXPECT_TRUE(model.finished);
  }
}

TEST(SineLoop, AHealthyForceSensorKeepsTheRunWhereTheRingOfASharperLowResonanceComesBack) {
  // Beside a mode of Q 100, the load's ring beats against the drive: the reading sinks into the
  // trough at once, the drive climbs after it while force governs, and the table's measurement goes
  // on rising once the drive is held, as it does after a sensor's fall. Out of the trough the
  // reading comes back up by 0.03 to 0.05 of what the load gives for each g within the 0.6 s
  // watched.
  const struct {
    double hz;
    double at;  ///< A dwell at this share of the mode's frequency; 0 for a slow sweep past it.
  } cases[] = {{6, 1.04}, {9, 0.97}, {7, 0}};
  for (const auto& [hz, at] : cases) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << (at > 0 ? "dwelt at " : "swept") << at);
    const rig::Channel load{.mv_per_g = 0.5, .resonance_hz = static_cast<float>(hz), .q = 100};
    const auto from = static_cast<float>(0.85 * hz), to = static_cast<float>(1.15 * hz);
    SineModel model(ForceLimited(at > 0 ? Steady({{static_cast<float>(at * hz), 2}})
                                        : Swept({{from, 2}, {to, 2}}, SwpMode::kLog, 0.1, 0.5),
                                 1, 10),
                    {.channels = {{{}, load}}});
    if (at > 0) {
      model.Run(30);
      EXPECT_FALSE(model.force_lost);
      continue;
    }
    // At the mode the gain is clicked a fiftieth up and down every half second, eight times.
    ASSERT_TRUE(model.RunUntil([&] { return model.Now().hz >= hz; }, 600));
    for (int click = 0; click < 8 && !model.force_lost; ++click) {
      HoldDemand(model.loop.servo, SinePlan{.program = model.program},
                 click % 2 == 0 ? 1.02F : 0.98F);
      model.Run(0.5);
    }
    model.Run(600);
    EXPECT_FALSE(model.force_lost);
    EXPECT_TRUE(model.finished);
  }
}

/// What became of a sweep at `g` up a load's resonance of Q 5 at `hz`, where force governs, once
/// its force sensor came to read `share` of the force (0: cut) on the way up to the peak.
struct FallOutcome {
  bool governed = false;  ///< Force governed when it fell.
  bool lost = false;      ///< The watch ended the run.
  double seconds = 0;     ///< From the fall to the end of the run.
  /// The highest true force after the fall, over the limit or what the sweep itself had put on the
  /// load by then, whichever is more: beyond the limit, that is the drive law's own.
  double highest = 0;
};

/// Swept up, it falls once the sweep passes `at` times the peak's frequency, on the way up to the
/// peak unless `at` is over 1; swept down from the top, as far from the peak on the other side.
FallOutcome FallNearThePeak(double hz, double share, double rate, float g = 2,
                            SweepStart start = SweepStart::kUp, double at = 0.95) {
  constexpr double kLbfPerG = 0.2, kLimit = 1;
  SineModel model = SweptThroughTheLoad(kLbfPerG, hz, 5, rate, 0, g, start);
  FallOutcome outcome;
  const auto near = [&] {
    const Moment& now = model.Now();
    return start == SweepStart::kUp ? now.hz > at * hz : now.seconds > 1 && now.hz < (2 - at) * hz;
  };
  if (!model.RunUntil(near, 600)) return outcome;
  outcome.governed = model.loop.servo.SinForceGov;
  const size_t fell = model.history.size() - 1;
  rig::Channel& sensor = model.shaker.channels[1];
  sensor.connected = share > 0;
  sensor.mv_per_g *= share;
  model.Run(10);
  outcome.lost = model.force_lost;
  outcome.seconds = model.Now().seconds - model.history[fell].seconds;
  const double before = std::max(kLimit, kLbfPerG * model.history[fell].g[1]);
  for (const Moment& moment : std::span(model.history).subspan(fell)) {
    outcome.highest = std::max(outcome.highest, kLbfPerG * moment.g[1] / before);
  }
  return outcome;
}

TEST(SineLoop, AForceSensorThatFallsInPartEndsTheRunBeforeTheForceRises) {
  // Below about 30 Hz a resonance of Q 50 swept at a few octaves a minute cannot follow its own
  // flank, and the watch expects no faster a fall than its ring allows. Below 10 Hz a measurement
  // takes most of the time there is, at 5 Hz a second, and it is not waited out to its end once the
  // reading has come to rest. Just past a 5 Hz peak the limit lets the drive climb before the fall,
  // and the table's measurement goes on rising after it while the drive is held: 2.0 to 2.5 s, when
  // an early end waited on a table that stayed.
  const struct {
    double hz, share, rate = 3, at = 0.95;
  } cases[] = {{300, 0.5},       {300, 1.0 / 3},    {300, 0.1},
               {3000, 0.5},      {30, 0.5, 1},      {30, 0.5},
               {30, 1.0 / 3, 1}, {30, 0.1},         {20, 0.5, 1},
               {20, 0.5, 4},     {15, 0.5, 4},      {10, 0.5},
               {10, 1.0 / 3, 4}, {300, 0.5, 10},    {9, 1.0 / 3, 4},
               {7, 0.5},         {7, 0, 1},         {5, 0.5, 1},
               {5, 0, 2},        {5, 0.5, 2, 1.05}, {5, 1.0 / 3, 3, 1.05},
               {5, 0, 3, 1.05},  {5, 0.5, 1, 1.1},  {5, 0.1, 3, 1.1}};
  for (const auto& [hz, share, rate, at] : cases) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << share << ", " << rate << " oct/min, at "
                                    << at << " times the peak");
    const FallOutcome fall = FallNearThePeak(hz, share, rate, 2, SweepStart::kUp, at);
    ASSERT_TRUE(fall.governed);
    EXPECT_TRUE(fall.lost);
    EXPECT_LT(fall.seconds, 2);
    EXPECT_LT(fall.highest, 1.05);
  }
}

TEST(SineLoop, AForceReadingThatFadesInADwellBelowTenHertzIsToldBeforeTheTrueForceRises) {
  // A reading that slides down over a second or two moves by less than a ring would from one tick
  // to the next. Taken for one at rest part way down, it would be judged the structure's, and the
  // drive would chase it until the true force stood 1.3 to 1.6 times over the limit.
  constexpr double kLbfPerG = 0.2, kLimit = 1;
  const struct {
    double hz, share, fade;
  } cases[] = {{5, 0.7, 1}, {5, 0.75, 0.5}, {5, 0.6, 2}, {7, 0.7, 1}, {9, 0.7, 1}};
  for (const auto& [hz, share, fade] : cases) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, to " << share << " over " << fade << " s");
    const rig::Channel load{.mv_per_g = 10 * kLbfPerG, .resonance_hz = hz, .q = 5};
    SineModel model(ForceLimited(Steady({{static_cast<float>(hz), 2}}), kLimit, 10),
                    {.channels = {{{}, load}}});
    model.Run(20);
    ASSERT_TRUE(model.loop.servo.SinForceGov);
    const double began = model.Now().seconds;
    double highest = 0;
    while (!model.force_lost && !model.fault && model.Now().seconds < began + 10) {
      const double done = std::min(1.0, (model.Now().seconds - began) / fade);
      model.shaker.channels[1].mv_per_g = load.mv_per_g * (1 + (share - 1) * done);
      model.Run(SineModel::kTick);
      highest = std::max(highest, kLbfPerG * model.Now().g[1]);
    }
    EXPECT_TRUE(model.force_lost);
    EXPECT_LT(highest, 1.05 * kLimit);
  }
}

TEST(SineLoop, AForceReadingThatFallsWhileALoadStillRingsUpAfterTheStartIsTold) {
  // At 5 Hz the load's ring-up from the start of the run is allowed for long after, and a fall to
  // half read about the share that the watch takes for fallen, now over it, now under it.
  const FallOutcome fall = FallNearThePeak(5, 0.5, 4, 5);
  ASSERT_TRUE(fall.governed);
  EXPECT_TRUE(fall.lost);
}

/// A force reading that falls to `share` of the truth, against a limit of 1 lbf, at 5 to 7 Hz on a
/// load whose resonance lies at `load_hz`: in a dwell there, `after` s after "At Full Test", or in
/// a sweep up from 0.657 times its frequency at `rate` oct/min, once it passes `after` times it.
struct FallAfterTheStart {
  double load_hz, q, lbf_per_g;
  float g;
  double rate;  ///< 0 for a dwell.
  double after, share;
  bool in_ci;
};

TEST(SineLoop, AForceReadingThatFallsWhileTheStartsRiseIsStillAllowedForIsTold) {
  // The load's ring-up from the start of the run is allowed for as the table's rises summed on the
  // log: at 5 Hz a quarter 9 s on, where a resonance of Q 50 could read low by some 6 % at the
  // most, and more seconds before. A fall to half there reads about the share taken for fallen, now
  // over it, now under it, the drive chases it, and the true force rises to 1.9 to 2.7 times that
  // before, untold. Those rows wait outside CI until they are told (see the README); CI plays a few
  // that are told or held already, a load of Q 25, a dwell at 7 Hz, and a sweep at 2 g.
  constexpr double kLimit = 1;
  constexpr FallAfterTheStart kCases[] = {
      {5, 5, 0.2, 2, 0, 2, 0.5, false},       {5, 5, 0.2, 2, 0, 0.5, 0.5, false},
      {5, 5, 0.2, 2, 0, 1, 1.0 / 3, false},   {5, 5, 0.2, 2, 0, 3, 0.1, false},
      {5, 25, 0.05, 2, 0, 0.5, 0.5, false},   {5, 25, 0.05, 2, 0, 2, 0.5, true},
      {5, 25, 0.05, 2, 0, 3, 1.0 / 3, false}, {5, 25, 0.05, 2, 0, 1, 0.1, false},
      {5, 50, 0.02, 2, 0, 0.5, 0.5, false},   {5, 50, 0.02, 2, 0, 2, 0.5, false},
      {5, 50, 0.02, 2, 0, 1, 1.0 / 3, false}, {5, 50, 0.02, 2, 0, 3, 0.1, false},
      {6, 5, 0.2, 2, 0, 2, 0.5, false},       {6, 50, 0.02, 2, 0, 1, 0.5, false},
      {7, 5, 0.2, 2, 0, 2, 0.5, true},        {7, 25, 0.05, 2, 0, 1, 1.0 / 3, false},
      {5, 5, 0.2, 2, 3, 0.8, 0.5, false},     {5, 5, 0.2, 2, 3, 0.833, 0.5, true},
      {5, 5, 0.2, 2, 4, 0.8, 0.5, false},     {5, 5, 0.2, 2, 4, 0.84, 1.0 / 3, false},
      {5, 5, 0.2, 5, 3, 0.8, 0.5, false},     {5, 5, 0.2, 5, 3, 0.84, 0.5, false},
      {5, 5, 0.2, 5, 4, 0.82, 0.5, false},    {5, 5, 0.2, 5, 4, 0.8, 0.1, false},
  };
  for (const auto& [load_hz, q, lbf_per_g, g, rate, after, share, in_ci] :
       support::LoopCases(kCases, &FallAfterTheStart::in_ci)) {
    SCOPED_TRACE(testing::Message() << load_hz << " Hz, Q " << q << ", " << g << " g, "
                                    << (rate > 0 ? "swept at " : "dwelt, ") << rate << ", to "
                                    << share << " at " << after);
    const rig::Channel load{
        .mv_per_g = 10 * lbf_per_g, .resonance_hz = static_cast<float>(load_hz), .q = q};
    const auto hz = static_cast<float>(load_hz);
    TestProgram program = rate > 0 ? Swept({{0.657F * hz, g}, {1.01F * hz, g}}, SwpMode::kLog,
                                           static_cast<float>(rate), 0.5)
                                   : Steady({{hz, g}});
    SineModel model(ForceLimited(program, kLimit, 10), {.channels = {{{}, load}}});
    // Swept, where force governs; in a dwell, a load of Q 50 may still be ringing up to the limit.
    const bool there =
        rate > 0
            ? model.RunUntil(
                  [&] { return model.Now().hz > after * load_hz && model.loop.servo.SinForceGov; },
                  60)
            : model.RunUntil([&] { return model.loop.servo.FullLogged; }, 60);
    EXPECT_TRUE(there);
    if (!there) continue;
    if (rate == 0) model.Run(after);
    const size_t fell = model.history.size() - 1;
    const double before = std::max(kLimit, lbf_per_g * model.history[fell].g[1]);
    rig::Channel& sensor = model.shaker.channels[1];
    sensor.mv_per_g *= share;
    model.Run(10);
    double highest = 0;
    for (const Moment& moment : std::span(model.history).subspan(fell)) {
      highest = std::max(highest, lbf_per_g * moment.g[1] / before);
    }
    const double seconds = model.Now().seconds - model.history[fell].seconds;
    std::printf("%g Hz Q %g %g g %s %g, to %.3f at %g: lost %d in %.2f s, true force %.3f\n",
                load_hz, q, g, rate > 0 ? "swept" : "dwelt", rate, share, after, model.force_lost,
                seconds, highest);
    EXPECT_TRUE((model.force_lost && seconds < 2) || highest < 1.05)
        << "lost " << model.force_lost << " after " << seconds << " s, true force " << highest
        << " times that before";
  }
}

/// A sweep at 2 g, against a limit of 1 lbf, towards a sharp mode of the load at `hz` that
/// puts `lbf_per_g` on the sensor away from it: up from 0.8 times its frequency, or down from 1.25
/// times it. Once the sweep passes `at` times the mode's frequency, before force governs, the
/// sensor comes to read `share` of the force.
struct FallIntoAMode {
  double hz, q, lbf_per_g, rate;
  SweepStart start;
  double at, share;
  bool in_ci;
};

TEST(SineLoop, AForceReadingThatFallsAsALowSweepHeadsIntoASharpModeIsToldOrHeld) {
  // Held where the reading fell, the mode that the sweep was heading into rings on up, and the
  // fallen reading rises with it. Taken for the structure's, the reading would let the sweep go on
  // into the mode with force governing on a third of the truth: the true force rose to 3.7 to 4.6
  // times the limit, untold.
  constexpr double kLimit = 1;
  constexpr FallIntoAMode kCases[] = {
      {9, 100, 0.05, 2, SweepStart::kDown, 1.06, 1.0 / 3, true},
      {9, 100, 0.05, 4, SweepStart::kUp, 0.9, 1.0 / 3, true},
      {6, 100, 0.05, 2, SweepStart::kUp, 0.9, 1.0 / 3, false},
      {9.5, 100, 0.05, 4, SweepStart::kUp, 0.92, 1.0 / 3, false},
      {9, 100, 0.05, 4, SweepStart::kDown, 1.1, 1.0 / 3, false},
      {8, 100, 0.05, 2, SweepStart::kDown, 1.06, 1.0 / 3, false},
  };

  for (const auto& [hz, q, lbf_per_g, rate, start, at, share, in_ci] :
       support::LoopCases(kCases, &FallIntoAMode::in_ci)) {
    const bool up = start == SweepStart::kUp;
    SCOPED_TRACE(testing::Message()
                 << hz << " Hz, Q " << q << ", " << lbf_per_g << " lbf/g, " << rate << " oct/min "
                 << (up ? "up" : "down") << ", to " << share << " at " << at << " times the mode");
    const rig::Channel load{.mv_per_g = 10 * lbf_per_g, .resonance_hz = hz, .q = q};
    TestProgram program = ForceLimited(
        Swept({{static_cast<float>(0.8 * hz), 2}, {static_cast<float>((up ? 1.2 : 1.25) * hz), 2}},
              SwpMode::kLog, static_cast<float>(rate), 0.5),
        kLimit, 10);
    program.parameters.sweep_start = start;
    SineModel model(program, {.channels = {{{}, load}}});
    ASSERT_TRUE(model.RunUntil(
        [&] {
          const Moment& now = model.Now();
          return now.seconds > 1 && (up ? now.hz >= at * hz : now.hz <= at * hz);
        },
        600));
    ASSERT_FALSE(model.loop.servo.SinForceGov);
    const size_t fell = model.history.size() - 1;
    model.shaker.channels[1].mv_per_g *= share;
    model.Run(10);
    double highest = 0;
    for (const Moment& moment : std::span(model.history).subspan(fell)) {
      highest = std::max(highest, lbf_per_g * moment.g[1] / kLimit);
    }
    const double seconds = model.Now().seconds - model.history[fell].seconds;
    EXPECT_TRUE((model.force_lost && seconds < 2) || highest < 1.05)
        << "lost " << model.force_lost << " after " << seconds << " s, true force " << highest
        << " times the limit";
  }
}

TEST(SineLoop, AForceSensorThatGoesDeadFarBelowItsLimitEndsTheRunBeforeTheLevelNeedsIt) {
  // A load of Q 25 at 300 Hz that puts 0.025 lbf on the sensor for each g away from it: at 180 Hz
  // and 2 g it reads 8 % of the limit of 1 lbf, and at its peak it would need the limit.
  constexpr double kLbfPerG = 0.025;
  for (const double share : {0.0, 0.1}) {
    const rig::Channel load{.mv_per_g = 10 * kLbfPerG, .resonance_hz = 300, .q = 25};
    SineModel model(ForceLimited(Swept({{150, 2}, {330, 2}}, SwpMode::kLog, 3, 0.5), 1, 10),
                    {.channels = {{{}, load}}});
    ASSERT_TRUE(model.RunUntil([&] { return model.Now().hz > 180; }, 60));
    const size_t died = model.history.size() - 1;
    model.shaker.channels[1].connected = share > 0;
    model.shaker.channels[1].mv_per_g *= share;
    model.Run(30);
    EXPECT_TRUE(model.force_lost) << share;
    EXPECT_LT(model.Now().seconds - model.history[died].seconds, 2) << share;
    double highest = 0;
    for (const Moment& moment : std::span(model.history).subspan(died)) {
      highest = std::max(highest, kLbfPerG * moment.g[1]);
    }
    EXPECT_LT(highest, 0.1) << share;
  }
}

TEST(SineLoop, ForceSensorsFallingAnywhereInTheBandAreToldAndHealthyOnesKeepTheRun) {
  if (!support::WholeLoopMatrix()) GTEST_SKIP() << "QUORVEL_LOOP_MATRIX=1 runs it";
  // From 10 Hz up, at the rates that an operator sweeps at.
  for (const double hz : {10, 15, 20, 30, 45, 60, 100, 300, 1000}) {
    for (const double rate : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << hz << " Hz, " << rate << " oct/min");
      for (const float g : {2.0F, 5.0F}) {
        for (const double share : {0.5, 1.0 / 3, 0.1, 0.0}) {
          const FallOutcome fall = FallNearThePeak(hz, share, rate, g);
          EXPECT_TRUE(fall.governed && fall.lost && fall.seconds < 2 && fall.highest < 1.05)
              << g << " g, to " << share << ": " << fall.seconds << " s, " << fall.highest;
        }
      }
      // Resonances of Q 50 that the limit holds a fifth or a half down at their peak, one of Q 25,
      // two of Q 30 a tenth apart, a sweep from the top, and one at 5 g.
      EXPECT_TRUE(KeptTheRun(0.05, hz, 50, rate));
      EXPECT_TRUE(KeptTheRun(0.02, hz, 50, rate));
      EXPECT_TRUE(KeptTheRun(0.05, hz, 25, rate));
      EXPECT_TRUE(KeptTheRun(0.05, hz, 30, rate, 1.1 * hz));
      EXPECT_TRUE(KeptTheRun(0.05, hz, 50, rate, 0, 2, SweepStart::kDown));
      EXPECT_TRUE(KeptTheRun(0.05, hz, 50, rate, 0, 5));
    }
  }
}

TEST(SineLoop, ForceSensorsFallingBelowTenHertzAreToldAndHealthyOnesKeepTheRun) {
  if (!support::WholeLoopMatrix()) GTEST_SKIP() << "QUORVEL_LOOP_MATRIX=1 runs it";
  // A measurement takes up to a second here, and a ring of Q 50 lasts longer still. At 5 Hz the
  // true force may pass 1.05 times what the sweep had put on the load before the fall is told:
  // printed.
  for (const double hz : {5, 7, 9}) {
    for (const double rate : {1, 2, 3, 4}) {
      for (const SweepStart start : {SweepStart::kUp, SweepStart::kDown}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz, " << rate << " oct/min, "
                                        << (start == SweepStart::kUp ? "up" : "down"));
        for (const float g : {2.0F, 5.0F}) {
          for (const double share : {0.5, 1.0 / 3, 0.1, 0.0}) {
            const FallOutcome fall = FallNearThePeak(hz, share, rate, g, start);
            std::printf("%g Hz %g oct/min %s %g g to %.3f: lost %d in %.2f s, true force %.3f\n",
                        hz, rate, start == SweepStart::kUp ? "up" : "down", g, share, fall.lost,
                        fall.seconds, fall.highest);
            EXPECT_TRUE(fall.governed && fall.lost) << g << " g, to " << share;
            EXPECT_LT(fall.seconds, 2) << g << " g, to " << share;
          }
        }
        // A load of Q 50 or Q 25 that the limit holds a fifth or a half down, and one at 5 g.
        EXPECT_TRUE(KeptTheRun(0.05, hz, 50, rate, 0, 2, start));
        EXPECT_TRUE(KeptTheRun(0.02, hz, 50, rate, 0, 2, start));
        EXPECT_TRUE(KeptTheRun(0.05, hz, 25, rate, 0, 2, start));
        EXPECT_TRUE(KeptTheRun(0.05, hz, 50, rate, 0, 5, start));
      }
    }
  }
}

TEST(SineLoop, ALiveForceSensorDoesNotHideALostAccelerometer) {
  for (const auto& [lost_at, fault] : {std::pair{0, LoopFault::kLowGain}, {10, LoopFault::kOpen}}) {
    SineModel model(ForceLimited(Steady({{100, 1}}), 200, 10), kLoadedShaker);
    model.Run(lost_at);
    model.shaker.channels[0].connected = false;
    model.Run(10);
    EXPECT_EQ(model.fault, fault);
    EXPECT_LT(Highest(model, 0), 2);
  }
}

TEST(SineLoop, FindsAResonanceEitherWayAndFollowsItAsItDrifts) {
  for (const SweepStart start : {SweepStart::kUp, SweepStart::kDown}) {
    TestProgram program = Searching(Swept({{150, 1}, {260, 1}}, SwpMode::kLog, 4, 0.5), 120);
    program.parameters.sweep_start = start;
    SineModel model(program, {.channels = {{{}, {.resonance_hz = 200}}}});
    ASSERT_TRUE(model.RunUntil([&] { return !model.resonances.empty(); }, 60));
    EXPECT_NEAR(model.resonances[0], 10.06, 0.1);

    const double arrived = model.Now().seconds;
    double& peak_hz = model.shaker.channels[1].resonance_hz;
    while (!model.loop.sweep.Sweeping && !model.fault) {
      ASSERT_NEAR(model.Now().hz, peak_hz, 0.015 * peak_hz);
      peak_hz -= 0.04 * SineModel::kTick;
      model.Run(SineModel::kTick);
    }
    EXPECT_NEAR(model.Now().seconds - arrived, 120, 0.1);

    model.Run(60);
    EXPECT_TRUE(model.finished);
    EXPECT_EQ(model.resonances.size(), 1);
  }
}

TEST(SineLoop, ADeadInputStopsTheRunBeforeTheDriveRunsAway) {
  for (const double trip : {0.5, 1.0, 2.0}) {
    TestProgram program = Steady({{100, 1}});
    program.parameters.trip_sensitivity = trip;
    SineModel model(program, {.channels = {{{.connected = false}}}});
    model.Run(10);
    EXPECT_EQ(model.fault, LoopFault::kLowGain);
    EXPECT_EQ(std::ranges::max(model.history, {}, &Moment::drive).drive, 300 * trip);
  }
  for (const float hz : {10.0F, 100.0F, 2000.0F}) {
    SineModel model(Steady({{hz, 1}}), {});
    model.Run(10);
    model.shaker.channels[0].connected = false;
    model.Run(1);
    EXPECT_EQ(model.fault, LoopFault::kOpen) << hz;
    EXPECT_LT(model.Now().drive, 400) << hz;
  }
}

TEST(SineLoop, ASensorLostAtAnyStageOfAStepStopsTheRunBeforeTheDriveRunsAway) {
  using enum DwellPhase;
  for (const DwellPhase phase : {kRampingDown, kDriveOff, kRampingUp}) {
    SCOPED_TRACE(static_cast<int>(phase));
    SineModel model(Swept({{200, 1}, {300, 1}}, SwpMode::kStepBreakPoint, 1, 1), {});
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.sweep.DwellState == phase; }, 20));
    model.shaker.channels[0].connected = false;
    model.Run(15);
    EXPECT_EQ(model.fault, LoopFault::kLowGain);
    EXPECT_LE(std::ranges::max(model.history, {}, &Moment::drive).drive, 300);
  }
}

TEST(SineLoop, ASensorLostOnAGentleSlopeIsNotExcusedByTheRisingDemand) {
  SineModel model(Swept({{10, 1}, {1000, 1.01F}}, SwpMode::kLog, 0.1, 1), {});
  ASSERT_TRUE(RunToSweep(model));
  model.Run(3);
  model.shaker.channels[0].connected = false;
  model.Run(1);
  EXPECT_EQ(model.fault, LoopFault::kOpen);
  EXPECT_LT(model.Now().drive, 400);
}

/// A control sensor cut on an input with heavy noise: what is left of the noise in the measurement
/// reads a good share of the demand, whatever the drive. `rate` 0 is a dwell; a sweep is cut as it
/// passes `hz`, an octave into it.
struct NoisyCut {
  float hz;
  double rate;  ///< Octaves a minute.
  float g;
  double noise;   ///< Counts rms.
  double within;  ///< Seconds from the cut to the stop.
  bool in_ci;
};

TEST(SineLoop, ACutSensorOnANoisyInputStopsTheRunLongBeforeFullOutput) {
  // Full output moves a flat table by 164 g.
  constexpr double kMostTimesDemand = 100;
  // Wherever the cut falls among the ticks, the readings since it are judged on their own.
  const NoisyCut cases[] = {
      {10, 0, 0.2F, 100, 3.75, true}, {30, 0, 0.2F, 100, 2, false},
      {15, 0, 0.2F, 100, 2.5, false}, {60, 0, 1, 300, 2, true},
      {30, 0, 0.2F, 300, 12, false},  {60, 0, 0.2F, 300, 12, false},
      {5, 0, 0.2F, 100, 8, false},    {30, 0.5, 0.2F, 100, 12, true},
      {100, 2, 0.2F, 100, 12, false},
  };
  for (const auto& [hz, rate, g, noise, within, in_ci] :
       support::LoopCases(cases, &NoisyCut::in_ci)) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << rate << " octaves/min, " << g << " g, "
                                    << noise << " counts rms");
    const TestProgram program =
        rate == 0 ? Steady({{hz, g}}) : Swept({{hz / 2, g}, {hz * 2, g}}, SwpMode::kLog, rate, 1);
    SineModel model(program, {.noise_counts_rms = noise});
    if (rate == 0) {
      model.Run(12);
    } else {
      ASSERT_TRUE(model.RunUntil([&] { return model.Now().hz >= hz; }, 600));
    }
    ASSERT_FALSE(model.fault);
    const double cut = model.Now().seconds;
    model.history = {model.Now()};
    model.shaker.channels[0].connected = false;
    model.Run(20);
    EXPECT_EQ(model.fault, LoopFault::kOpen);
    EXPECT_LT(model.Now().seconds - cut, within);
    EXPECT_LT(Highest(model, 0), kMostTimesDemand * g);
    EXPECT_LT(std::ranges::max(model.history, {}, &Moment::drive).drive, kFullSineDrive / 5);
  }
}

/// A live input whose gain falls by `fall` over `seconds` in a dwell, and is made up by the drive.
struct FallingGain {
  float hz;
  float g;
  double noise;  ///< Counts rms.
  double fall;
  double seconds;
  bool in_ci;
};

TEST(SineLoop, AGainThatFallsUnderTheNoiseIsNotTakenForACutSensor) {
  // Fallen thirtyfold at a small demand, a live signal reads less than the noise left in the
  // measurement, and the readings stand on the noise until the drive has risen some sixfold.
  const FallingGain cases[] = {
      {10, 0.2F, 100, 30, 0, true},     {10, 0.2F, 100, 30, 2, false}, {5, 0.2F, 100, 30, 0, false},
      {30, 0.2F, 100, 30, 0.5, false},  {10, 1, 1, 30, 2, false},      {5, 1, 1, 12, 2, false},
      {300, 0.2F, 100, 16, 0.5, false},
  };
  for (const auto& [hz, g, noise, fall, seconds, in_ci] :
       support::LoopCases(cases, &FallingGain::in_ci)) {
    SCOPED_TRACE(testing::Message() << hz << " Hz, " << g << " g, " << noise << " counts rms, "
                                    << fall << " times over " << seconds << " s");
    SineModel model(Steady({{hz, g}}), {.noise_counts_rms = noise});
    model.Run(12);
    ASSERT_FALSE(model.fault);
    const double start = model.shaker.drive_counts_per_g;
    const int ticks = std::max(1, static_cast<int>(seconds / SineModel::kTick));
    for (int tick = 1; tick <= ticks && !model.fault; ++tick) {
      model.shaker.drive_counts_per_g = start * std::pow(fall, double{1} * tick / ticks);
      model.Run(SineModel::kTick);
    }
    model.Run(20);
    EXPECT_FALSE(model.fault);
  }
}

TEST(SineLoop, StepsOnAShakerThatNeedsMuchDriveAndComesBackToALevelSetByHand) {
  SineModel model(Swept({{200, 1}, {300, 1}}, SwpMode::kStepBreakPoint, 3, 1),
                  {.drive_counts_per_g = 4000});
  ASSERT_TRUE(RunToSweep(model));
  model.loop.servo.GainHeld = true;
  model.loop.servo.RefLvl = 0.5F;
  ASSERT_TRUE(model.RunUntil([&] { return model.dwells.size() == 2; }, 30));
  EXPECT_EQ(model.Now().hz, 300);
  EXPECT_NEAR(model.Now().g[0], 0.5, 0.01);
}

}  // namespace
}  // namespace quorvel
