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

}  // namespace
}  // namespace quorvel
