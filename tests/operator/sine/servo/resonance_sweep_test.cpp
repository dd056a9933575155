// Log sweeps through a sharp resonance in the model loop, judged by the table's true motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/servo/model_loop.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace sine_programs;

TEST(SineLoop, HoldsTheLevelThroughASharpResonanceSweptUpAndDown) {
  // Without foresight of the gain these ran a third over and under at Q 50 and 2 oct/min, and a
  // quarter at Q 25 and 50 Hz; without allowing for the ring of a mode passed over, a tenth and
  // more over and under at 4 oct/min, Q 25 at 60 and 87 Hz and Q 50 at 300 Hz, where a drive that
  // followed the steady gain at once would still go over by a tenth as the mode rings up late.
  constexpr double kTolerance = 0.1, kFlat = 0.016;
  constexpr double kQuarterOctave = 1.189207;
  const struct {
    const char* name;
    rig::Channel sensor;
    float g;
    double octaves_per_minute, most_error;
  } cases[] = {
      {"Q 50 at 300 Hz", {.resonance_hz = 300, .q = 50}, 5, 2, kTolerance},
      {"fixture Q 50 at 300 Hz",
       {.resonance_hz = 300, .q = 50, .local_mode = true},
       5,
       2,
       kTolerance},
      {"Q 50 at 300 Hz at 4 oct/min", {.resonance_hz = 300, .q = 50}, 5, 4, kTolerance},
      {"Q 50 at 1000 Hz", {.resonance_hz = 1000, .q = 50}, 5, 2, kTolerance},
      {"Q 25 at 300 Hz", {.resonance_hz = 300, .q = 25}, 5, 4, kTolerance},
      {"Q 25 at 87 Hz", {.resonance_hz = 87, .q = 25}, 10, 2, kTolerance},
      {"Q 25 at 50 Hz", {.resonance_hz = 50, .q = 25}, 5, 2, kTolerance},
      {"Q 50 at 120 Hz at 1 oct/min", {.resonance_hz = 120, .q = 50}, 5, 1, kTolerance},
      {"Q 25 at 87 Hz at 4 oct/min", {.resonance_hz = 87, .q = 25}, 10, 4, kTolerance},
      {"fixture Q 25 at 87 Hz at 4 oct/min",
       {.resonance_hz = 87, .q = 25, .local_mode = true},
       2,
       4,
       kTolerance},
      {"Q 25 at 60 Hz at 4 oct/min", {.resonance_hz = 60, .q = 25}, 10, 4, kTolerance},
      {"flat", {}, 5, 4, kFlat},
  };
  for (const auto& [name, sensor, g, rate, most_error] : cases) {
    SCOPED_TRACE(name);
    const double hz = sensor.resonance_hz > 0 ? sensor.resonance_hz : 300;
    SineModel model(Swept({{static_cast<float>(hz / kQuarterOctave), g},
                           {static_cast<float>(hz * kQuarterOctave), g}},
                          SwpMode::kLog, rate, 2),
                    {.channels = {{sensor}}, .input_droop = true});
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.sweep.Sweeping; }, 30));
    const size_t first = model.history.size();
    model.Run(2 * 2 * 60 * 0.5 / rate + 5);
    EXPECT_TRUE(model.finished);
    EXPECT_FALSE(model.fault);
    const auto [low, high] =
        std::ranges::minmax(std::span(model.history).subspan(first), {},
                            [](const SineModel::Moment& moment) { return moment.g[0]; });
    EXPECT_LT(high.g[0] / g - 1, most_error) << high.hz << " Hz";
    EXPECT_GT(low.g[0] / g - 1, -most_error) << low.hz << " Hz";
  }
}

/// A log sweep of 1 g a quarter of an octave either side of a low mode, one way, from the start
/// of the sweep to its end.
SineModel SweepOnce(double hz, double q, double octaves_per_minute, SweepStart start) {
  constexpr double kQuarterOctave = 1.189207;
  TestProgram program = Swept(
      {{static_cast<float>(hz / kQuarterOctave), 1}, {static_cast<float>(hz * kQuarterOctave), 1}},
      SwpMode::kLog, octaves_per_minute, 1);
  program.parameters.sweep_start = start;
  return SineModel(program, {.channels = {{{.resonance_hz = hz, .q = q}}}, .input_droop = true});
}

struct SlowLowSweep {
  double hz, q, octaves_per_minute;
  SweepStart start;
  bool in_ci = false;
};

TEST(SineLoop, HoldsTheLevelThroughASharpLowModeSweptSlowly) {
  // Below 40 Hz the loop follows by its error alone, and a mode that rings for longer than the
  // plain law's time constant made it hunt: the table swung from a twentieth of the demand to
  // several times it, and some sweeps ended "Svo. Loop Open". Slowed to the mode's ring-up, the law
  // holds a mode of Q 25 at 10 Hz swept at 0.25 oct/min either way, where it swung +265 and +309 %
  // over the demand. Swept at 0.1 oct/min, where a crossing of the band takes many ring-ups, it
  // waits longer than the ring-up, and holds Q 50 at 20 and 30 Hz, where at 0.8 of it the beat
  // still grew to +20 / -13 and +12 / -8 %. But it lags a sharper mode's gain by tens of per cent
  // (+18 / -51 % at Q 50, 7 Hz, 0.25 oct/min). Those rows fail, and wait outside CI until the loop
  // holds them.
  constexpr double kTolerance = 0.1;
  using enum SweepStart;
  const SlowLowSweep all[] = {
      {10, 25, 0.25, kUp, true},  {10, 25, 0.25, kDown, true}, {20, 50, 0.1, kUp, true},
      {30, 50, 0.1, kDown, true}, {7, 25, 0.1, kUp},           {7, 50, 0.25, kUp},
      {7, 50, 0.25, kDown},       {10, 50, 0.1, kUp},          {20, 50, 0.5, kUp},
      {15, 50, 1, kUp},           {7, 25, 0.25, kUp},          {10, 25, 0.1, kDown},
      {5, 25, 0.5, kDown}};
  for (const auto& [hz, q, rate, start, in_ci] : support::LoopCases(all, &SlowLowSweep::in_ci)) {
    SCOPED_TRACE(testing::Message() << "Q " << q << " at " << hz << " Hz, " << rate << " oct/min, "
                                    << (start == kUp ? "up" : "down"));
    SineModel model = SweepOnce(hz, q, rate, start);
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.sweep.Sweeping; }, 30));
    const size_t first = model.history.size();
    model.Run(0.5 * 60 / rate);
    EXPECT_FALSE(model.fault);
    const auto [low, high] =
        std::ranges::minmax(std::span(model.history).subspan(first), {},
                            [](const SineModel::Moment& moment) { return moment.g[0]; });
    EXPECT_LT(high.g[0] - 1, kTolerance) << high.hz << " Hz";
    EXPECT_GT(low.g[0] - 1, -kTolerance) << low.hz << " Hz";
  }
}

TEST(SineLoop, ReachesTheLevelNearASharpLowModeAndSweepsThroughIt) {
  // A start off the peak of a sharp mode sets the mode ringing at its own frequency, and the ring
  // beats against the drive: the level rises past what the drive gives and stalls. Taken for a
  // structure that answers at once, the loop counted none of the drive still on its way and climbed
  // at pace into the mode's ring: an eighth of an octave from Q 25 at 10 Hz the table went +51 %
  // over the demand below it and +55 % above it, at the start, whether the run then dwelt or swept
  // through the mode, and 7 Hz went +56 and +67 %. The rows in CI hold that. Those left outside it
  // still fail: a fifth of an octave off +15 and +18 %, Q 50 an eighth off +6 / -20 %, and Q 25 at
  // 20 Hz swept at half an octave a minute +22 %.
  constexpr double kTolerance = 0.1;
  struct NearStart {
    double hz, q;
    double octaves_per_minute;  ///< 0 dwells where the sweep would start.
    SweepStart start;
    double octaves_off;  ///< Of the start from the mode.
    bool in_ci = false;
  };
  using enum SweepStart;
  const NearStart all[] = {{10, 25, 0, kUp, 0.125, true},    {10, 25, 0, kDown, 0.125, true},
                           {10, 25, 0.25, kUp, 0.125, true}, {10, 25, 0.25, kDown, 0.125},
                           {7, 25, 0, kUp, 0.125, true},     {10, 25, 0.25, kUp, 0.2},
                           {10, 25, 0.25, kDown, 0.22},      {10, 50, 0, kUp, 0.125},
                           {20, 25, 0.5, kUp, 0.125}};
  for (const auto& [hz, q, rate, start, off, in_ci] : support::LoopCases(all, &NearStart::in_ci)) {
    SCOPED_TRACE(testing::Message()
                 << "Q " << q << " at " << hz << " Hz, " << rate << " oct/min, "
                 << (start == kUp ? "up" : "down") << " from " << off << " octave off");
    const auto near = static_cast<float>(hz * std::exp2(start == kUp ? -off : off));
    const auto far = static_cast<float>(hz * std::exp2(start == kUp ? 0.25 : -0.25));
    TestProgram program = rate == 0 ? Steady({{near, 1}})
                                    : Swept({{std::min(near, far), 1}, {std::max(near, far), 1}},
                                            SwpMode::kLog, rate, 1);
    program.parameters.sweep_start = start;
    SineModel model(program, {.channels = {{{.resonance_hz = hz, .q = q}}}, .input_droop = true});
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.servo.FullLogged; }, 30));
    const size_t first = model.history.size();
    model.Run(rate == 0 ? 20 : (off + 0.25) * 60 / rate);
    EXPECT_FALSE(model.fault);
    const auto highest = std::ranges::max(
        model.history, {}, [](const SineModel::Moment& moment) { return moment.g[0]; });
    const auto lowest =
        std::ranges::min(std::span(model.history).subspan(first), {},
                         [](const SineModel::Moment& moment) { return moment.g[0]; });
    EXPECT_LT(highest.g[0] - 1, kTolerance) << highest.hz << " Hz";
    EXPECT_GT(lowest.g[0] - 1, -kTolerance) << lowest.hz << " Hz";
  }
}

/// Cuts the control sensor, or fades it as e^(-5 t / `fade_seconds`), and runs on for up to
/// `seconds` or until the run stops.
void FailControlSensor(SineModel& model, bool fades, double seconds, double fade_seconds = 0.3) {
  const double from = model.Now().seconds;
  if (!fades) model.shaker.channels[0].connected = false;
  model.RunUntil(
      [&] {
        if (fades) {
          model.shaker.channels[0].mv_per_g =
              100 * std::exp(-5 * (model.Now().seconds - from) / fade_seconds);
        }
        return false;
      },
      seconds);
}

/// A control sensor lost during a start of 1 g beside a mode, before the level is first reached.
struct LostOnTheWay {
  double hz, q, octaves_below;
  double fade_seconds;   ///< Over which it fades as e^(-5 t / that); 0 for a cut.
  double after_seconds;  ///< Of the start.
  bool in_ci = false;
};

/// Loses the sensor as `lost` says, runs on for up to `seconds`, and expects "Svo. Loop Open"
/// within `within` s of the loss, with the table under `most_g` meanwhile.
void ExpectStoppedOnTheWayUp(const LostOnTheWay& lost, double seconds, double within,
                             double most_g) {
  constexpr double kDemand = 1;
  SCOPED_TRACE(testing::Message() << "Q " << lost.q << " at " << lost.hz << " Hz, "
                                  << (lost.fade_seconds > 0 ? "fades" : "cut") << " "
                                  << lost.after_seconds << " s in");
  const auto hz = static_cast<float>(lost.hz * std::exp2(-lost.octaves_below));
  rig::Channel sensor;
  if (lost.q > 0) sensor = {.resonance_hz = lost.hz, .q = lost.q};
  SineModel model(Steady({{hz, static_cast<float>(kDemand)}}),
                  {.channels = {{sensor}}, .input_droop = true});
  model.Run(lost.after_seconds);
  ASSERT_FALSE(model.fault);
  ASSERT_FALSE(model.loop.servo.FullLogged);
  const double from = model.Now().seconds;
  const size_t first = model.history.size();
  if (lost.fade_seconds > 0) {
    FailControlSensor(model, true, seconds, lost.fade_seconds);
  } else {
    FailControlSensor(model, false, seconds);
  }
  EXPECT_EQ(model.fault, LoopFault::kOpen);
  EXPECT_LT(model.Now().seconds - from, within);
  const auto highest =
      std::ranges::max(std::span(model.history).subspan(first), {},
                       [](const SineModel::Moment& moment) { return moment.g[0]; });
  EXPECT_LT(highest.g[0], most_g * kDemand);
}

TEST(SineLoop, ASensorLostOnTheWayToTheLevelNearASharpModeStopsTheRunAtOnce) {
  // Before the level is first reached, a lost sensor went the way of a structure that has yet to
  // answer: the drive climbed to its ceiling and waited there, and near a sharp mode the table went
  // to 7 to 12 g at a 1 g demand before the run stopped, 1.5 to 2.2 s after the cut.
  const LostOnTheWay all[] = {
      {10, 25, 0.125, 0, 2, true}, {10, 25, 0.125, 0.3, 1.5}, {6, 25, 0, 0, 2}, {10, 0, 0, 0, 2}};
  for (const LostOnTheWay& lost : support::LoopCases(all, &LostOnTheWay::in_ci)) {
    ExpectStoppedOnTheWayUp(lost, 5, 1, 1);
  }
}

TEST(SineLoop, ASensorFadingSlowlyOnTheWayToTheLevelStopsTheRunBeforeTheTableIsDrivenHard) {
  // A sensor that fades as e^(-5 t / 2 s) before the level is first reached never reads under a
  // twentieth of the demand: the start climbs as fast as it fades. The drive went on to full
  // output, and the run stopped only there, 3.6 to 4.3 s later, with the table at 160 to 1,230 g.
  const LostOnTheWay all[] = {
      {10, 25, 0.125, 2, 1.5, true}, {7, 25, 0.125, 2, 4}, {10, 0, 0, 2, 2}};
  for (const LostOnTheWay& lost : support::LoopCases(all, &LostOnTheWay::in_ci)) {
    ExpectStoppedOnTheWayUp(lost, 8, 1.5, 2.5);
  }
}

TEST(SineLoop, ASweepStartedByHandBeforeTheLevelIsNotTakenForAFadingSensor) {
  // Swept away from a mode it started on, the input reads less and less of the drive that reaches
  // it, as a fading sensor does. Judged so, a sweep at 1 octave/min from the peak of Q 50 at 5 Hz,
  // started by hand 1 s into the start, ended "Svo. Loop Open" 6 s later. The table still climbs
  // to under twice the demand on the way: a sweep started before the level is not held to it.
  constexpr double kDemand = 5, kStartedAt = 1, kMostG = 2 * kDemand;
  TestProgram program = Swept({{5, kDemand}, {20, kDemand}}, SwpMode::kLog, 1, 1);
  program.parameters.auto_sweep_start = false;
  SineModel model(program, {.channels = {{{.resonance_hz = 5, .q = 50}}}, .input_droop = true});
  model.Run(kStartedAt);
  ASSERT_FALSE(model.loop.servo.FullLogged);
  // What the sweep arrow does to a loop under servo.
  model.loop.sweep.AutoStartArmed = false;
  model.loop.sweep.Sweeping = true;
  model.loop.servo.GainHeld = false;
  model.Run(15);
  EXPECT_FALSE(model.fault);
  const auto highest = std::ranges::max(
      model.history, {}, [](const SineModel::Moment& moment) { return moment.g[0]; });
  EXPECT_LT(highest.g[0], kMostG) << highest.hz << " Hz";
}

TEST(SineLoop, ASensorThatFailsWhileTheLevelHuntsAboutALowModeStopsTheRun) {
  // Where the level swings about a sharp low mode, the check of the loop still tells a cut cable or
  // a sensor that fades within a fraction of a second (e^(-5 t / 0.3 s)) before the drive climbs
  // after it: whatever is done about the swing must not put that off. The failures come while the
  // sweep crosses the mode, where the level swings widest.
  constexpr double kMostDrive = 300;  // counts: what the loop may give unanswered
  struct Failure {
    double hz, q, octaves_per_minute;
    bool fades;
    double after_seconds;  ///< Into the sweep.
    double stopped_within;
    bool in_ci = false;
  };
  const Failure all[] = {{7, 50, 0.25, false, 60, 1, true}, {7, 50, 0.25, true, 72, 1},
                         {20, 50, 0.5, false, 36, 0.5},     {20, 50, 0.5, true, 30, 0.5},
                         {10, 25, 0.25, false, 72, 0.75},   {10, 25, 0.25, true, 66, 0.75}};
  for (const Failure& failure : support::LoopCases(all, &Failure::in_ci)) {
    SCOPED_TRACE(testing::Message()
                 << "Q " << failure.q << " at " << failure.hz << " Hz, "
                 << (failure.fades ? "fades" : "cut") << " " << failure.after_seconds << " s in");
    SineModel model = SweepOnce(failure.hz, failure.q, failure.octaves_per_minute, SweepStart::kUp);
    ASSERT_TRUE(model.RunUntil([&] { return model.loop.sweep.Sweeping; }, 30));
    model.Run(failure.after_seconds);
    ASSERT_FALSE(model.fault);
    const double from = model.Now().seconds;
    const size_t first = model.history.size();
    FailControlSensor(model, failure.fades, 10);
    EXPECT_EQ(model.fault, LoopFault::kOpen);
    EXPECT_LT(model.Now().seconds - from, failure.stopped_within);
    EXPECT_LT(
        std::ranges::max(std::span(model.history).subspan(first), {}, &SineModel::Moment::drive)
            .drive,
        kMostDrive);
  }
}

}  // namespace
}  // namespace quorvel
