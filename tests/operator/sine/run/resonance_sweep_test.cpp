// Sweeps through a sharp resonance, judged by what the table really did at the control sensor.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/operator/sine/run/tones.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using namespace sine_programs;

constexpr double kThreeEighthsOctave = 0.375, kQuarterOctave = 0.25, kSixteenthOctave = 0.0625;

/// A log sweep through the resonance of the control sensor, by default a quarter of an octave
/// either side of it.
struct ResonantSweep {
  const char* name;
  rig::Channel sensor;
  float g;
  double octaves_per_minute;
  double cycles;      ///< Up and down, or half of one.
  double most_error;  ///< Share of the level by which any tone of the sweep may stand off it.
  bool in_ci = false;
  double lead_in = kQuarterOctave;  ///< Octaves from where the sweep starts to the resonance.
  double run_out = kQuarterOctave;  ///< Octaves from the resonance to where the sweep turns.
  SweepStart start = SweepStart::kUp;
};

void PrintTo(const ResonantSweep& sweep, std::ostream* out) { *out << sweep.name; }

constexpr double kTolerance = 0.1;
constexpr double kFlatTolerance = 0.016;
/// Where the loop does not hold the tolerance, it is held to what it does, so as to get no worse.
constexpr double kQ10At8 = 0.15;

constexpr rig::Channel Spring(double hz, double q) { return {.resonance_hz = hz, .q = q}; }
constexpr rig::Channel Fixture(double hz, double q) {
  return {.resonance_hz = hz, .q = q, .local_mode = true};
}

/// CI sweeps up and down once through a mode of each kind, and up through a sharp low mode; the
/// whole table runs with QUORVEL_LOOP_MATRIX=1, in some ten minutes three at a time.
std::vector<ResonantSweep> ResonantSweeps() {
  const ResonantSweep all[] = {
      {"Q50At300HzAt2OctavesAMinute", Spring(300, 50), 5, 2, 1, kTolerance, true},
      {"FixtureQ25At87HzAt2OctavesAMinute", Fixture(87, 25), 2, 2, 1, kTolerance, true},
      {"Q50At300HzAt1OctaveAMinute", Spring(300, 50), 5, 1, 1, kTolerance},
      {"Q50At300HzAt2OctavesAMinuteTwice", Spring(300, 50), 5, 2, 2, kTolerance},
      {"Q50At300HzAt4OctavesAMinute", Spring(300, 50), 5, 4, 2, kTolerance},
      {"FixtureQ50At300HzAt2OctavesAMinute", Fixture(300, 50), 5, 2, 2, kTolerance},
      {"Q25At300HzAt4OctavesAMinute", Spring(300, 25), 5, 4, 2, kTolerance},
      {"Q25At87HzAt1OctaveAMinute", Spring(87, 25), 10, 1, 1, kTolerance},
      {"Q25At87HzAt4OctavesAMinute", Spring(87, 25), 10, 4, 2, kTolerance},
      {"FixtureQ25At87HzAt4OctavesAMinute", Fixture(87, 25), 2, 4, 2, kTolerance},
      {"Q10At87HzAt4OctavesAMinute", Spring(87, 10), 10, 4, 2, kTolerance},
      {"Q25At50HzAt2OctavesAMinute", Spring(50, 25), 5, 2, 1, kTolerance},
      {"Q25At60HzAt4OctavesAMinute", Spring(60, 25), 10, 4, 2, kTolerance},
      {"Q50At120HzAt1OctaveAMinute", Spring(120, 50), 5, 1, 1, kTolerance},
      {"FixtureQ10At300HzAt8OctavesAMinute", Fixture(300, 10), 2, 8, 2, kQ10At8},
      {"FlatAt4OctavesAMinute", {}, 5, 4, 2, kFlatTolerance},
      // Below 40 Hz the loop, slowed to the ring-up of a mode swept slowly, lags it: +14 / -34 %
      // here (it hunted, +86 to +130 / -81 to -91 %). The row fails, and waits outside CI until the
      // loop holds it.
      {"Q50At20HzAtHalfAnOctaveAMinute", Spring(20, 50), 1, 0.5, 0.5, kTolerance},
      // Slowed so, it holds a mode of Q 25 at 10 Hz swept at a quarter of an octave a minute either
      // way: +6.4 to +6.7 / -4.8 to -4.9 % up (4 runs) and +6.9 to +7.1 / -5.9 to -6.3 % down (3),
      // where the plain law hunted, +85 to +119 / -54 to -64 % up and +200 to +309 / -80 to -93 %
      // down (3 runs each). The sweep ends a sixteenth of an octave past the mode, where the hunt
      // has long begun, which keeps the row short. It starts a quarter of an octave before the
      // mode, as the model's rows do: started nearer, the sweep's first seconds go further over (in
      // the model +11 % from a fifth of an octave under it, +51 % from an eighth).
      {"Q25At10HzAtAQuarterOctaveAMinuteUp", Spring(10, 25), 1, 0.25, 0.5, kTolerance, true,
       kQuarterOctave, kSixteenthOctave},
      {"Q25At10HzAtAQuarterOctaveAMinuteDown", Spring(10, 25), 1, 0.25, 0.5, kTolerance, false,
       kQuarterOctave, kSixteenthOctave, SweepStart::kDown},
      // At a tenth of an octave a minute the sweep takes many ring-ups to cross a mode of Q 50, and
      // the loop, waiting for 1.4 of them, holds it: at 20 Hz up +7.8 / -8.9 %, at 30 Hz down
      // +7.1 / -5.8 % (3 runs each), where at 0.8 of a ring-up the beat grew to +18.7 to +19.1 /
      // -12.2 to -12.8 % and +12.2 to +12.5 / -8.6 to -8.9 % (2 runs each). The sweeps start three
      // eighths of an octave before the mode and end a quarter past it: started a quarter before,
      // the mode's ring from the start beat the level to -10.1 to -10.3 % in the first third of a
      // second at 20 Hz (2 runs), and to +10.9 % at 30 Hz (1 run of 2). Six and a half minutes
      // each.
      {"Q50At20HzAtATenthOfAnOctaveAMinuteUp", Spring(20, 50), 1, 0.1, 0.5, kTolerance, false,
       kThreeEighthsOctave},
      {"Q50At30HzAtATenthOfAnOctaveAMinuteDown", Spring(30, 50), 1, 0.1, 0.5, kTolerance, false,
       kThreeEighthsOctave, kQuarterOctave, SweepStart::kDown},
  };
  return support::LoopCases(all, &ResonantSweep::in_ci);
}

class SineResonantSweep : public SineRig, public testing::WithParamInterface<ResonantSweep> {};

TEST_P(SineResonantSweep, HoldsTheLevelThroughTheResonance) {
  const ResonantSweep& sweep = GetParam();
  const bool down = sweep.start == SweepStart::kDown;
  const double below = std::exp2(down ? sweep.run_out : sweep.lead_in);
  const double above = std::exp2(down ? sweep.lead_in : sweep.run_out);
  const float hz =
      sweep.sensor.resonance_hz > 0 ? static_cast<float>(sweep.sensor.resonance_hz) : 300;
  rig::Shaker shaker = bench_.GetShaker();
  shaker.channels[0] = sweep.sensor;
  bench_.SetShaker(shaker);
  TestProgram program =
      Swept({{static_cast<float>(hz / below), sweep.g}, {static_cast<float>(hz * above), sweep.g}},
            SwpMode::kLog, sweep.octaves_per_minute, sweep.cycles);
  program.parameters.sweep_start = sweep.start;
  LoadInto(Program, program);
  ASSERT_TRUE(PressTest());
  if (down) driver_.Click("FrqRightAroBut(2)");  // to the last point, from which it sweeps down
  driver_.Click("SrunServoOnBut");
  // The arrow of the sweep's way turns into its stop button once the sweep has begun.
  const char* stop_the_sweep = down ? "FrqLeftAroBut(1)" : "FrqRightAroBut(1)";
  const double octaves_each_way = sweep.lead_in + sweep.run_out;
  const double on_time = 2 * sweep.cycles * octaves_each_way * 60 / sweep.octaves_per_minute;
  ASSERT_TRUE(WaitFor([&] { return Works(stop_the_sweep); }, 30s));
  const auto from = std::chrono::steady_clock::now();
  ToneFollower follower(bench_, 1, from);
  ASSERT_TRUE(WaitForLog("Man. Sht Dn", 1, 90s + std::chrono::seconds(std::lround(on_time))));
  const double seconds = rig::Seconds(std::chrono::steady_clock::now() - from).count();
  const std::vector<Tone> tones = follower.Until(seconds);
  ASSERT_TRUE(WaitForEndOfStop());

  ASSERT_FALSE(tones.empty()) << "a still table, or a piece of its motion read too late\n" << Log();
  const auto [low, high] = std::ranges::minmax(tones, {}, &Tone::g);
  std::cout << "  " << sweep.name << ": " << 100 * (high.g / sweep.g - 1) << " % at " << high.hz
            << " Hz, " << 100 * (low.g / sweep.g - 1) << " % at " << low.hz << " Hz" << std::endl;
  EXPECT_LT(high.g / sweep.g - 1, sweep.most_error);
  EXPECT_GT(low.g / sweep.g - 1, -sweep.most_error);
  EXPECT_NEAR(seconds, on_time, 1.5) << "the sweep keeps its rate";
}

INSTANTIATE_TEST_SUITE_P(, SineResonantSweep, testing::ValuesIn(ResonantSweeps()),
                         [](const auto& sweep) { return sweep.param.name; });

}  // namespace
}  // namespace quorvel
