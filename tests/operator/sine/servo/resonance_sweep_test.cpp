// Log sweeps through a sharp resonance in the model loop, judged by the table's true motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/servo/model_loop.h"

namespace quorvel {
namespace {

using namespace sine_programs;

TEST(SineLoop, HoldsTheLevelThroughASharpResonanceSweptUpAndDown) {
  // Without foresight of the gain these ran a third over and under at Q 50 and 2 oct/min, and a
  // quarter at Q 25 and 50 Hz; without allowing for the ring of a mode passed over, a tenth and
  // more over and under at 4 oct/min, Q 25 at 60 and 87 Hz and Q 50 at 300 Hz, where a drive that
  // followed the steady gain at once would still go over by a tenth as the mode rings up late.
  constexpr double kTolerance = 0.1, kFlat = 0.016;
  // Below 40 Hz a measurement hears many ticks of drive, and a mode rings up for longer than the
  // sweep takes through its band. Where the loop does not hold the tolerance, it is held to what it
  // does, so as to get no worse: before its model of the mode these ran +39 −87 % at 20 Hz, and
  // +58 −95 % at 12 Hz. A sweep that starts a quarter octave under a mode of Q 50 at 25 Hz finds
  // it still ringing from the way up, and beats with it for its first second.
  constexpr double kQ50At25 = 0.18, kQ25At15 = 0.13, kQ25At12 = 0.2;
  constexpr double kQuarterOctave = 1.189207;
  const struct {
    const char* name;
    rig::Channel sensor;
    float g;
    double octaves_per_minute, most_error;
    double flat_hz = 300;  ///< Where the sweep goes, on a structure without a resonance.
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
      {"flat at 20 Hz", {}, 5, 4, kFlat, 20},
      {"Q 25 at 30 Hz at 4 oct/min", {.resonance_hz = 30, .q = 25}, 5, 4, kTolerance},
      {"Q 25 at 20 Hz at 4 oct/min", {.resonance_hz = 20, .q = 25}, 5, 4, kTolerance},
      {"Q 10 at 20 Hz at 4 oct/min", {.resonance_hz = 20, .q = 10}, 5, 4, kTolerance},
      {"fixture Q 25 at 20 Hz at 4 oct/min",
       {.resonance_hz = 20, .q = 25, .local_mode = true},
       2,
       4,
       kTolerance},
      {"Q 50 at 30 Hz", {.resonance_hz = 30, .q = 50}, 5, 2, kTolerance},
      {"Q 50 at 20 Hz", {.resonance_hz = 20, .q = 50}, 5, 2, kTolerance},
      {"Q 50 at 25 Hz", {.resonance_hz = 25, .q = 50}, 5, 2, kQ50At25},
      {"Q 25 at 15 Hz at 4 oct/min", {.resonance_hz = 15, .q = 25}, 2, 4, kQ25At15},
      {"Q 25 at 12 Hz at 4 oct/min", {.resonance_hz = 12, .q = 25}, 2, 4, kQ25At12},
  };
  for (const auto& [name, sensor, g, rate, most_error, flat_hz] : cases) {
    SCOPED_TRACE(name);
    const double hz = sensor.resonance_hz > 0 ? sensor.resonance_hz : flat_hz;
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

}  // namespace
}  // namespace quorvel
