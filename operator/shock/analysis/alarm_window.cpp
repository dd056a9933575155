/*
 * Converts the detect time and a tenth of the pulse into samples.
 */
#include "operator/shock/analysis/alarm_window.h"

namespace quorvel {
namespace {

constexpr double kSamplesPerMs = 44.1;

}  // namespace

AlarmWindow AlarmWindowOf(const SegmentDurations& durations, double detect_time, bool in_percent) {
  const double pulse_ms = durations.Total();
  // 10 % of a 20 ms pulse is 2 ms, or 88.2 samples.
  const double detect_ms = in_percent ? pulse_ms * detect_time / 100 : detect_time;
  return {.detect = kSamplesPerMs * detect_ms, .quiet = kSamplesPerMs * pulse_ms / 10};
}

}  // namespace quorvel
