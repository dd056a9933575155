// The memory of the operator's side and the engine together while a test of each kind runs at its
// full level on the rig. The operator's side here is this program: the real screens and the real
// engine, with the benchmark's and the rig's code on top, so the figure is an upper bound for
// Quorvel's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "library/operator_side.h"
#include "platform/forms/events.h"
#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/shock/run/run_fixture.h"
#include "tests/operator/sine/run/run_fixture.h"
#include "tests/support/process_memory.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using support::Memory;
using support::MemoryOf;

constexpr auto kSampleEvery = 100ms;
constexpr auto kAtLevel = 10s;

/// Runs the screen for `kAtLevel`, and reports the largest sum that both processes held.
template <class Test>
void PeakMemory(benchmark::State& state) {
  Test test;
  if (const testing::AssertionResult begun = test.Begin(); !begun) {
    return state.SkipWithError(
        ("the full test was not reached: " + std::string(begun.message())).c_str());
  }
  if (MemoryOf(brantle::EngineProcessId()).proportional == 0) {
    return state.SkipWithError("no engine runs");
  }
  Memory peak;
  for (auto _ : state) {
    for (auto waited = 0ms; waited < kAtLevel; waited += kSampleEvery) {
      forms::Wait(kSampleEvery);
      peak = peak.Peak(MemoryOf(::getpid()) + MemoryOf(brantle::EngineProcessId()));
    }
  }
  if (!test.StillAtLevel()) return state.SkipWithError("the test stopped");
  state.counters["pss_MB"] = peak.proportional;
  state.counters["rss_MB"] = peak.resident;
}

class Random : public RigRun {
 public:
  Random() { RigRun::SetUp(); }
  ~Random() override { RigRun::TearDown(); }

  Result Begin() {
    if (Result shown = PressTest(); !shown) return shown;
    return StartToFullTest();
  }
  bool StillAtLevel() const { return RanPhase == RandomPhase::kFullTest; }

 private:
  void TestBody() override {}
};

class Sine : public SineRig {
 public:
  Sine() { SineRig::SetUp(); }
  ~Sine() override { SineRig::TearDown(); }

  Result Begin() {
    if (Result shown = PressTest(); !shown) return shown;
    return StartToFullTest();
  }
  // The program holds 1 g peak.
  bool StillAtLevel() { return rig::Rms(bench_.Last(1s).g[0]) > 0.5; }

 private:
  void TestBody() override {}
};

class Shock : public ShockRig {
 public:
  // Enough pulses, one a second, to last out the sampling.
  Shock() {
    Open([] { PgmParm.total_pulses = 60; });
  }
  ~Shock() override { ShockRig::TearDown(); }

  Result Begin() {
    if (Result shown = PressTest(); !shown) return shown;
    // Automatic pulses keep the run button busy: the log tells when the full test begins.
    driver_.Click("ShokRunBut");
    Result full = WaitForLog("Start Full Test", 1, Seconds(120));
    pulses_before_ = PulsesShown();
    return full;
  }
  bool StillAtLevel() const {
    return PulsesShown() > pulses_before_ && TimesLogged("Test Complete") == 0;
  }

 private:
  void TestBody() override {}

  int pulses_before_ = 0;
};

BENCHMARK_TEMPLATE(PeakMemory, Random)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(PeakMemory, Sine)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_TEMPLATE(PeakMemory, Shock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvel
