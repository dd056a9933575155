// The way up to the full test through the real screen, engine and rig. The engine keeps seconds of
// drive queued, so the input shows each new drive some servo cycles after it was made; the table
// must not go over the test meanwhile, neither overall nor in any band.

#include <cstdlib>
#include <iostream>

#include "tests/operator/random/run/run_fixture.h"
#include "tests/operator/random/spectra/ramps.h"
#include "tests/support/loop_cases.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

using spectra::RampCase;

class RampsOnTheRig : public RigRun, public testing::WithParamInterface<RampCase> {};

TEST_P(RampsOnTheRig, NeverGoOverTheTestAndArriveInTime) {
  // The flat time after the full test is reached, in which a late overshoot would show.
  constexpr Seconds kAfterArrival = 30s;
  const RampCase& c = GetParam();
  const spectra::Profile& profile = spectra::ProfileOf(c);
  BkptTbl = {};
  std::ranges::copy(profile, BkptTbl.begin() + 1);
  PgmParm.resolution = c.range;
  PgmParm.pretest_level = static_cast<float>(c.pretest_db);
  rig::Shaker shaker = bench_.GetShaker();
  shaker.channels[0] = spectra::SensorOf(c);
  bench_.SetShaker(shaker);
  ASSERT_TRUE(PressTest());

  const Seconds patience(static_cast<int>(spectra::PatienceOf(c)));
  const rig::Instant start = std::chrono::steady_clock::now();
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("At Full Test", 2 * patience));
  const rig::Seconds arrival = std::chrono::steady_clock::now() - start;
  forms::Wait(kAfterArrival);
  const rig::Recording recording = bench_.Since(start);
  EXPECT_EQ(Status(), "At Full Test") << Log();
  ASSERT_TRUE(Stop());

  const spectra::Overtest overtest = spectra::OvertestOf(recording.g[0], profile);
  std::cout << "[ measured ] " << testing::PrintToString(c) << ": " << overtest
            << ", at full test after " << arrival.count() << " s" << std::endl;
  EXPECT_LT(arrival, patience);
  EXPECT_LT(overtest.overall_db, 1.0);
  EXPECT_LT(overtest.band_db, 3.0);
}

/// A few rows, unless `QUORVEL_LOOP_MATRIX` is set.
std::vector<RampCase> RampCases() {
  if (support::WholeLoopMatrix()) return spectra::AllRampCases();
  return {{Resolution::kFine, -12, "flat"},
          {Resolution::kFine, -3, "mode"},
          {Resolution::k2Hz, -6, "mode"},
          {Resolution::k6Hz, -6, "spring"}};
}

INSTANTIATE_TEST_SUITE_P(RandomRun, RampsOnTheRig, testing::ValuesIn(RampCases()));

}  // namespace
}  // namespace quorvel
