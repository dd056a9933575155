#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/sound/device.h"

namespace dravek {

/// On the input, left is channel 1 and right is channel 2. On the output, left is the drive.
using sound::Frame;

/// One value for channel 1 and one for channel 2.
template <typename T>
using PerChannel = std::array<T, 2>;

/// The sample of the channel with this index in a `PerChannel`.
inline int SampleOf(Frame frame, std::size_t channel) {
  return channel == 0 ? frame.left : frame.right;
}

inline constexpr float kFullScale = 32767;

/// The converter sample for `value`, limited to ±`clip` and to full scale, truncated toward zero.
/// A value that is not finite, or a clip level that is not positive, gives silence.
inline std::int16_t ToSample(double value, float clip = kFullScale) {
  if (!std::isfinite(value) || !(clip > 0)) return 0;
  const double limit = std::min(clip, kFullScale);
  return static_cast<std::int16_t>(std::clamp(value, -limit, limit));
}

/// Truncates toward zero. Safe on whatever another process wrote: what is not a number gives 0, and
/// the result stays small enough for sums and small multiples of it to fit an int.
inline int IntegerPart(double value) {
  constexpr double kLimit = 1 << 24;
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace dravek
