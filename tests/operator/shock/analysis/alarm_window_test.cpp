#include "operator/shock/analysis/alarm_window.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

// An 11 ms half sine with the best-response ramps: 10 ms before and 12 ms after it.
constexpr SegmentDurations kPulse{.pre_pulse = 10, .pulse = 11, .post_pulse = 12};

TEST(AlarmWindow, DetectTimeCountsInItsOwnUnit) {
  // 10 % of 33 ms is 3.3 ms, or 145.5 samples; 2 ms is 88.2 samples, not 2 % of the pulse.
  EXPECT_NEAR(AlarmWindowOf(kPulse, 10, true).detect, 145.53, 0.01);
  EXPECT_NEAR(AlarmWindowOf(kPulse, 2, false).detect, 88.2, 0.01);
  // The quiet limit of a test without alarms is a tenth of the pulse, in samples.
  EXPECT_NEAR(AlarmWindowOf(kPulse, 2, false).quiet, 145.53, 0.01);
}

TEST(AlarmWindow, APulseWithNothingOutsideIsInsideEvenWithNoDetectTime) {
  const AlarmWindow none = AlarmWindowOf(kPulse, 0, true);
  EXPECT_TRUE(none.Inside(0));
  EXPECT_FALSE(none.Inside(1));

  const AlarmWindow window = AlarmWindowOf(kPulse, 2, false);
  EXPECT_TRUE(window.Inside(88));
  EXPECT_FALSE(window.Inside(89));
  EXPECT_TRUE(AlarmWindowOf({}, 10, true).Quiet(0));
}

}  // namespace
}  // namespace quorvel
