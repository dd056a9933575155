// The sine run screen in a sweep, with the real engine on the rig.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

#include "benchmarks/cpu_time.h"
#include "tests/operator/sine/programs/programs.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using benchmarks::OperatorCpuTime;

constexpr auto kTick = 25ms;
constexpr auto kRunTime = 30s;

/// The system meter is on, and every graph carries two traces in all three forms.
class Sweep : public SineRig {
 public:
  explicit Sweep(GraphLayout layout) {
    SineRig::SetUp();
    sine_programs::LoadInto(Program,
                            sine_programs::Swept({{20, 1}, {200, 1}}, SwpMode::kLog, 4, 5));
    PgmParm.graph_layout = layout;
    for (const Graph graph : {kSineBigGraph, kSineUpperGraph, kSineLowerGraph}) {
      GraphSettings& settings = GphTbl[graph];
      settings.trace1 = DataSrc::kControl;
      settings.trace2 = DataSrc::kChannel2;
      settings.show_reference = true;
      settings.show_alarm_or_velocity = settings.show_abort_or_displacement = true;
    }
  }
  ~Sweep() override { SineRig::TearDown(); }

  bool Begin() {
    if (!PressTest()) return false;
    driver_.ExpectMenu("SysStatMtrChk");
    driver_.Click("SrunSysMtrBut");
    driver_.Click("SrunServoOnBut");
    return WaitFor([this] { return Works("FrqRightAroBut(1)"); });
  }

  rig::Seconds EngineTime() const { return benchmarks::EngineCpuTime() - bench_.SimulationTime(); }

 private:
  void TestBody() override {}
};

// All that the screen's process does in the period of one tick, in every thread: the tick, the
// repaint, and its share of the clock and the unit's poll.
void LoopTick(benchmark::State& state, GraphLayout layout) {
  Sweep sweep(layout);
  if (!sweep.Begin()) return state.SkipWithError("the sweep did not start");
  const rig::Seconds engine_before = sweep.EngineTime();
  std::vector<double> ms;
  rig::Seconds before = OperatorCpuTime();
  forms::Timer period(kTick);
  period.OnTimer = [&] {
    const rig::Seconds now = OperatorCpuTime();
    ms.push_back((now - std::exchange(before, now)) / 1ms);
  };
  period.SetEnabled(true);
  for (auto _ : state) forms::Wait(kRunTime);
  if (ScrnRunState != RunState::kRunning) return state.SkipWithError("the test stopped");

  const double screen_ms = std::accumulate(ms.begin(), ms.end(), 0.0);
  const double engine_ms = (sweep.EngineTime() - engine_before) / 1ms;
  std::ranges::sort(ms);
  state.counters["mean_ms"] = screen_ms / ms.size();
  state.counters["99th_ms"] = ms[ms.size() * 99 / 100];
  state.counters["engine_%"] = 100 * engine_ms / (kRunTime / 1ms);
  state.counters["both_%"] = 100 * (screen_ms + engine_ms) / (kRunTime / 1ms);
}

void Once(benchmark::internal::Benchmark* run) { run->Iterations(1)->Unit(benchmark::kSecond); }

BENCHMARK_CAPTURE(LoopTick, single, GraphLayout::kSingle)->Apply(Once);
BENCHMARK_CAPTURE(LoopTick, dual, GraphLayout::kDual)->Apply(Once);

}  // namespace
}  // namespace quorvel
