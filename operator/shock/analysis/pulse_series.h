#pragma once

#include <cmath>
#include <span>

#include "operator/common/test_program.h"

// What one shock pulse leaves behind, as the analysis reads it.

namespace quorvel {

/// 1 g in in/s².
inline constexpr double kInPerS2PerG = 386.09;

/// The caller's spans over one frame, sample 0 at the frame's start: the two received series in
/// A/D counts and the reference in g. Nothing here keeps them beyond the call. A span may be
/// shorter than the frame; what lies past its end counts as 0.
struct PulseSeries {
  std::span<const float> channel1;
  std::span<const float> channel2;
  std::span<const float> reference;
};

/// Sample `i` of `series`, or 0 beyond it.
inline double SampleOf(std::span<const float> series, long i) {
  return i >= 0 && static_cast<size_t>(i) < series.size() ? series[static_cast<size_t>(i)] : 0.0;
}

/// The sample nearest to `i`, where a half goes to the even one, or 0 beyond the series.
inline double NearestSampleOf(std::span<const float> series, double i) {
  return SampleOf(series, static_cast<long>(std::nearbyint(i)));
}

}  // namespace quorvel
