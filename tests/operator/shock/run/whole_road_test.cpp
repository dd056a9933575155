#include <cmath>

#include "tests/operator/shock/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::DoubleNear;
using testing::Each;
using testing::SizeIs;

TEST_F(ShockRig, FiresExactlyFiveFullPulsesAtTheProgrammedPeak) {
  ASSERT_TRUE(PressTest());
  const rig::Instant started = std::chrono::steady_clock::now();
  ASSERT_TRUE(RunToCompletion());
  const rig::Recording record = bench_.Since(started);

  // The ramp ends at −3 dB, 21 g: anything over 27 g is a full pulse.
  std::vector<double> full = PulsePeaks(record, 27);
  for (double& peak : full) peak = std::abs(peak);
  EXPECT_THAT(full, SizeIs(5)) << Log();
  EXPECT_THAT(full, Each(DoubleNear(30, 0.03 * 30))) << Log();
  EXPECT_TRUE(WaitForStillTable());
}

}  // namespace
}  // namespace quorvel
