#pragma once

#include <span>

#include "operator/common/test_program.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

/// The break points of a sine test: at least one, rising in frequency. Two in a row may share a
/// frequency, which is a vertical step of the level.
using SineProfile = std::span<const BreakPoint>;

/// The rows of `table` up to and including `last`.
inline SineProfile ProfileOf(const BreakPointTable& table, int last) {
  return SineProfile(table).first(static_cast<size_t>(last) + 1);
}

/// Sets `BkptSeg` for a frequency that was changed by other means than the sweep.
void FindSegment(SweepState& sweep, SineProfile profile);

/// Moves `BkptSeg` on when the frequency has passed the end of its segment.
void FollowSegment(SweepState& sweep, SineProfile profile);

/// Turns the direction, and with it the end of the segment that `BkptSeg` names.
void TurnSweep(SweepState& sweep);

/// Sets `RefLvl` for the frequency, on log-log axes along the segment `BkptSeg`; takes that past a
/// vertical step. Beyond the ends the slope goes on, but never above the end's level. Between them,
/// and everywhere in a dwell on one break point, a level held by the gain arrows is left alone.
void UpdateReference(SineServo& servo, SweepState& sweep, SineProfile profile);

}  // namespace quorvel
