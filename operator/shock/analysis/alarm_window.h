#pragma once

#include <cstdint>

#include "operator/common/run_state.h"

// How many samples of a received pulse may lie outside a band before it counts.

namespace quorvel {

struct AlarmWindow {
  double detect = 0;  ///< Samples outside the alarm or abort band that are still allowed.
  double quiet = 0;   ///< Samples of the control signal outside its band, with the alarms off.

  /// A pulse with no sample outside is inside, whatever the window.
  bool Inside(int32_t outside) const { return outside == 0 || outside < detect; }
  bool Quiet(int32_t outside) const { return outside == 0 || outside < quiet; }
};

/// The detect time is a share of the whole pulse, pre- and post-pulse included, in per cent, or a
/// time in ms. The quiet limit is a tenth of the pulse.
AlarmWindow AlarmWindowOf(const SegmentDurations& durations, double detect_time, bool in_percent);

}  // namespace quorvel
