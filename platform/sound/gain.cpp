/*
 * Scales frames in place by both volume levels multiplied together, or to silence when muted.
 */
#include "platform/sound/gain.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

double Fraction(std::uint32_t level) { return std::min(level, kFullLevel) / double{kFullLevel}; }

}  // namespace

void OutputGain::Apply(std::span<Frame> frames) const {
  const double factor = muted ? 0 : Fraction(master) * Fraction(wave);
  if (factor == 1) return;
  const auto scaled = [factor](std::int16_t sample) {
    // The factor never exceeds 1, so this cannot overflow. Both levels at 32767 turn 1000 into
    // 250.
    return static_cast<std::int16_t>(std::lround(sample * factor));
  };
  for (Frame& frame : frames) frame = {scaled(frame.left), scaled(frame.right)};
}

}  // namespace sound
