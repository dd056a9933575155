// A lab PC runs a test for days beside other programs: the operator's side and the engine together
// stay under 150 MB while a test of each kind runs at its full level.
//
// The operator's side is this test's own process, which carries every screen, so the figure is an
// upper bound for Quorvel's. benchmarks/memory_benchmark gives the figures.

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

constexpr double kCeilingMb = 150;

/// The largest proportional set, in MB, of both processes over `length` of running the screen.
/// Fails the test if the engine is not running.
double PeakOfBoth(std::chrono::milliseconds length) {
  constexpr auto kSampleEvery = 100ms;
  const int engine = brantle::EngineProcessId();
  EXPECT_GT(support::MemoryOf(engine).proportional, 0) << "No engine runs";
  support::Memory peak;
  for (auto waited = 0ms; waited < length; waited += kSampleEvery) {
    forms::Wait(kSampleEvery);
    peak = peak.Peak(support::MemoryOf(::getpid()) + support::MemoryOf(engine));
  }
  return peak.proportional;
}

// Demonstration of random and sine runs without the engine, so these two are on the rig.
TEST_F(RigRun, ARandomTestAtFullLevelHoldsUnderTheCeiling) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  EXPECT_LT(PeakOfBoth(5s), kCeilingMb);
  EXPECT_EQ(RanPhase, RandomPhase::kFullTest) << Log();
}

TEST_F(SineRig, ASineSweepAtFullLevelHoldsUnderTheCeiling) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  EXPECT_LT(PeakOfBoth(5s), kCeilingMb);
  // The program holds 1 g peak.
  EXPECT_GT(rig::Rms(bench_.Last(1s).g[0]), 0.5) << Log();
}

TEST_F(ShockDemo, AShockTestFiringItsPulsesHoldsUnderTheCeiling) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.total_pulses = 60; }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitForLog("Start Full Test", 1, 120s));
  const int pulses = PulsesShown();
  EXPECT_LT(PeakOfBoth(5s), kCeilingMb);
  EXPECT_GT(PulsesShown(), pulses) << Log();
}

}  // namespace
}  // namespace quorvel
