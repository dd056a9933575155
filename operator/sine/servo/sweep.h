#pragma once

#include <optional>

#include "operator/sine/servo/plan.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

/// Moves a running sweep on by `seconds`; a stall counts in full only towards a dwell. True when
/// that ends a dwell at a break point: `CalPt` is then filled and the demand dropped. `drive` is in
/// counts.
bool AdvanceSweep(SineLoop& loop, const SinePlan& plan, float seconds, float drive);

/// At the end of a calibration dwell: the direction of the pass, if that dwell was its last.
std::optional<Direction> FinishedPass(const SweepState& sweep, const SinePlan& plan);

struct SweepEnd {
  bool reverse = false;      ///< Now. After a step it waits for the next tick: see `AtEndBkpt`.
  bool cycles_done = false;  ///< The run is to stop.
};

/// Keeps an automatic sweep between the end points and on its segment, and counts half a cycle when
/// it has reached an end. Reversing is left to the caller.
std::optional<SweepEnd> BoundSweep(SweepState& sweep, const SinePlan& plan);

/// The direction in which the sweep is to start by itself, once the level has settled.
std::optional<Direction> AutomaticStart(const SineLoop& loop, const SinePlan& plan);

}  // namespace quorvel
