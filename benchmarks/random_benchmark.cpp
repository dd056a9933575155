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

  /// Start: the way up is measured too.
  bool Begin() {
    if (!PressTest()) return false;
    driver_.Click("RrunRunBut");
    return true;
  }

 private:
  void TestBody() override {}
};

/// From the start to "At Full Test" on the rig's usual shaker, with a good margin.
constexpr int kMostTicksUp = 400;

// All that the screen's process does in the period of one tick, in every thread: the tick, the
// repaint, and its share of the clock and the unit's poll.
rig::Seconds OneTick() {
  const rig::Seconds before = OperatorCpuTime();
  forms::Wait(kTick);
  return OperatorCpuTime() - before;
}

// The way up counts as much as the full test: it holds the start and the noise test, which write
// the last test's files, and the ticks that equalise at the full level for the first time and
// claim it.
void LoopTick(benchmark::State& state, GraphLayout layout) {
  FullTest test(layout);
  if (!test.Begin()) return state.SkipWithError("the engine did not get ready");
  std::vector<double> way_up;
  while (RanPhase != RandomPhase::kFullTest && std::ssize(way_up) < kMostTicksUp) {
    way_up.push_back(OneTick() / 1ms);
  }
  if (RanPhase != RandomPhase::kFullTest) return state.SkipWithError("the full test not reached");
  std::vector<double> ms;
  for (auto _ : state) {
    const rig::Seconds used = OneTick();
    state.SetIterationTime(used.count());
    ms.push_back(used / 1ms);
  }
  if (RanPhase != RandomPhase::kFullTest) return state.SkipWithError("the test stopped");
  // The budget holds for every tick: the one in which the lower limits arm redraws the graphs.
  std::ranges::sort(ms);
  state.counters["95th_ms"] = ms[ms.size() * 95 / 100];
  state.counters["full_test_worst_ms"] = ms.back();
  std::ranges::sort(way_up);
  state.counters["worst_ms"] = std::max(ms.back(), way_up.back());
  state.counters["way_up_worst_ms"] = way_up.back();
  state.counters["way_up_95th_ms"] = way_up[way_up.size() * 95 / 100];
  state.counters["way_up_s"] = static_cast<double>(way_up.size()) * (kTick / 1.0s);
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
