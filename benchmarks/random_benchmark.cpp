// The random run screen at full test, with the real engine on the rig.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "benchmarks/cpu_time.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using benchmarks::OperatorCpuTime;

constexpr auto kTick = 300ms;
/// Of every tick, the worst among them too.
constexpr auto kTickBudget = 6ms;

/// Both channels are watched, and every graph carries two traces and the limit lines.
class FullTest : public RigRun {
 public:
  explicit FullTest(GraphLayout layout) {
    RigRun::SetUp();
    SwitchLimitsOn();
    PgmParm.graph_layout = layout;
    for (const Graph graph : {kRandomBigGraph, kRandomUpperGraph, kRandomLowerGraph}) {
      GphTbl[graph].trace1 = DataSrc::kControl;
      GphTbl[graph].trace2 = DataSrc::kChannel2;
    }
  }
  ~FullTest() override { RigRun::TearDown(); }

  bool Begin() { return PressTest() && StartToFullTest(); }

 private:
  void TestBody() override {}
};

// All that the screen's process does in the period of one tick, in every thread: the tick, the
// repaint, and its share of the clock and the unit's poll.
void LoopTick(benchmark::State& state, GraphLayout layout) {
  FullTest test(layout);
  if (!test.Begin()) return state.SkipWithError("the full test was not reached");
  std::vector<double> ms;
  for (auto _ : state) {
    const rig::Seconds before = OperatorCpuTime();
    forms::Wait(kTick);
    const rig::Seconds used = OperatorCpuTime() - before;
    state.SetIterationTime(used.count());
    ms.push_back(used / 1ms);
  }
  if (RanPhase != RandomPhase::kFullTest) return state.SkipWithError("the test stopped");
  // The budget holds for every tick: the one in which the lower limits arm redraws the graphs.
  std::ranges::sort(ms);
  state.counters["95th_ms"] = ms[ms.size() * 95 / 100];
  state.counters["worst_ms"] = ms.back();
  state.counters["budget_ms"] = kTickBudget / 1ms;
}
BENCHMARK_CAPTURE(LoopTick, single, GraphLayout::kSingle)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoopTick, dual, GraphLayout::kDual)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
