#pragma once

#include "operator/sine/servo/plan.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

/// Brings the demand up to date, tests the level against it, and takes a break-point step through
/// its ramps. True once in a run, when the level is first reached. `drive` is in counts.
bool FollowLevel(SineLoop& loop, const SinePlan& plan, float drive);

/// Under force limiting, makes `CtlAccel` and `RefLvl` those of the channel that governs. Comes
/// after `FollowLevel`.
void ChooseControlSignal(SineLoop& loop, const SinePlan& plan);

/// The acceleration that the control signal stands for: channel 1 where that signal may be a force.
float TableAcceleration(const SineInput& input, const SinePlan& plan);

}  // namespace quorvel
