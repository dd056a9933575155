// The way up to the full test through the real screen, engine and rig. The engine keeps seconds of
// drive queued, so the input shows each new drive some servo cycles after it was made; the table
// must not go over the test meanwhile, neither overall nor in any band.

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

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
  // Until the ramp to the full test the table is judged by the pretest, which the screen aims at.
  std::optional<rig::Instant> full_ramp_at;
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::string status = Status();
        if (!full_ramp_at && status == "Ramp To Full Test") {
          full_ramp_at = std::chrono::steady_clock::now();
        }
        return status == "At Full Test";
      },
      2 * patience));
  const rig::Seconds arrival = std::chrono::steady_clock::now() - start;
  forms::Wait(kAfterArrival);
  const rig::Recording recording = bench_.Since(start);
  EXPECT_EQ(Status(), "At Full Test") << Log();
  ASSERT_TRUE(Stop());

  EXPECT_TRUE(full_ramp_at) << Log();
  const rig::Seconds ramp = full_ramp_at.value_or(start) - start;
  const spectra::Overtest overtest = spectra::RampOvertestOf(recording.g[0], c, ramp.count());
  std::cout << "[ measured ] " << testing::PrintToString(c) << ": " << overtest
            << ", ramp to full test after " << ramp.count() << " s, at full test after "
            << arrival.count() << " s" << std::endl;
  EXPECT_LT(arrival, patience);
  EXPECT_LT(overtest.overall_db, 1.0);
  EXPECT_LT(overtest.band_db, 3.0);
}

INSTANTIATE_TEST_SUITE_P(RandomRun, RampsOnTheRig,
                         testing::ValuesIn(support::LoopCases<RampCase>(spectra::AllRampCases(),
                                                                        &RampCase::in_ci)));

}  // namespace
}  // namespace quorvel
