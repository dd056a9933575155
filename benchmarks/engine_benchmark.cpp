// The real engine process on the rig, driven at the pace of the run screens.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "benchmarks/cpu_time.h"
#include "tests/engine/stand_ins/operator.h"

namespace dravek {
namespace {

using namespace brantle;
using namespace std::chrono_literals;
using benchmarks::EngineCpuTime;
using Clock = std::chrono::steady_clock;
using rig::Seconds;

constexpr auto kRunTime = 15s;

// Repeats `cycle`, which tells whether the engine did as it was asked, and reports the engine's
// load.
void MeasureLoad(benchmark::State& state, const rig::Rig& rig, const std::function<bool()>& cycle) {
  const auto own_time = [&] { return EngineCpuTime() - rig.SimulationTime(); };
  const Seconds used_before = own_time();
  const auto start = Clock::now();
  for (auto _ : state) {
    while (Clock::now() < start + kRunTime) {
      if (!cycle()) return state.SkipWithError("a request failed");
    }
  }
  state.counters["%_of_a_core"] = 100 * (own_time() - used_before) / (Clock::now() - start);
}

void MeasureAnswerTime(benchmark::State& state, Operator& screen) {
  std::vector<double> answer_ms(101);
  for (double& ms : answer_ms) {
    std::this_thread::sleep_for(25ms);
    const auto asked = Clock::now();
    if (screen.Ask(EngineRequest::Measure) != AckDone) return state.SkipWithError("no answer");
    ms = 1000 * Seconds(Clock::now() - asked).count();
  }
  std::ranges::sort(answer_ms);
  state.counters["Measure_median_ms"] = answer_ms[answer_ms.size() / 2];
}

// Like a run screen, it posts Measure at the end of a tick and looks for the answer at the next.
// Answers are timed apart from the load, because watching for them keeps preempting the engine.
void RunLoop(benchmark::State& state, const rig::Rig& rig, Operator& screen, Seconds tick,
             const std::function<bool()>& adjust) {
  MeasureLoad(state, rig, [&] {
    if (!adjust()) return false;
    Stats(EngAck) = AckPending;
    callEngine(EngineRequest::Measure);
    std::this_thread::sleep_for(tick);
    return screen.AwaitAnswer() == AckDone;
  });
  MeasureAnswerTime(state, screen);
}

// At its most costly: both channels, with kurtosis control, and a new table at every tick.
void Random(benchmark::State& state, const char* mode, Seconds tick) {
  rig::Rig rig;
  Operator screen;
  Stats(ChanMode) = 0;
  Stats(KurtTarget) = 5;
  Stats(KurtFreq) = 1900;
  if (!screen.Launch(mode) || screen.Ask(EngineRequest::StartOutput) != AckDone) {
    return state.SkipWithError("the engine did not start");
  }
  RunLoop(state, rig, screen, tick, [&] { return screen.SetRandomDrive(10); });
}

void Sine(benchmark::State& state, float hz, int harmonics) {
  rig::Rig rig;
  Operator screen;
  Stats(SineHarmCh1) = harmonics;
  Stats(SineHarmCh2) = harmonics;
  if (!screen.Launch("Sine") || !screen.StartSine(hz, 1000)) {
    return state.SkipWithError("the engine did not start");
  }
  RunLoop(state, rig, screen, 25ms, [] { return true; });
}

// Pulse after pulse without a pause, each with the drive computed anew.
void Shock(benchmark::State& state, const char* mode) {
  rig::Rig rig;
  rig.SetMarkerFilter(true);
  Operator screen;
  View equalisation(ViewCode::AttachEq);
  std::ranges::fill(equalisation, 1);
  Stats(endPostPulse) = 5000;
  if (!screen.Launch(mode) || screen.Ask(TransmitFirstPulse) != AckDone) {
    return state.SkipWithError("the engine did not start");
  }
  MeasureLoad(state, rig, [&] {
    return screen.Ask(ComputeOutputShockPulseTimeSeries) == AckDone &&
           screen.Ask(TransmitFirstPulse) == AckDone;
  });
}

void Once(benchmark::internal::Benchmark* run) { run->Iterations(1)->Unit(benchmark::kSecond); }

BENCHMARK_CAPTURE(Random, HighGear, "", 300ms)->Apply(Once);
BENCHMARK_CAPTURE(Random, LowGear, "LowGear", 600ms)->Apply(Once);
BENCHMARK_CAPTURE(Sine, 2Hz, 2, 3)->Apply(Once);
BENCHMARK_CAPTURE(Sine, 1000Hz, 1000, 1)->Apply(Once);
BENCHMARK_CAPTURE(Shock, Long, "Shock")->Apply(Once);
BENCHMARK_CAPTURE(Shock, Short, "ShockShort")->Apply(Once);

}  // namespace
}  // namespace dravek
