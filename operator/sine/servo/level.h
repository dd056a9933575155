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

/// The gain arrows in Servo mode: holds the demand at `factor` times what it is, where the break
/// points no longer move it. Under force limiting that is the table's demand, and the limit stays.
/// False when the demand being served, `RefLvl`, is that limit and stayed.
bool HoldDemand(SineServo& servo, const SinePlan& plan, float factor);

/// What the force sensor reads for each g of the table, against what the structure can be putting
/// on it.
enum class ForceSignal {
  kSteady,
  /// Less than the structure could be giving, whether at a fixed frequency or swept past a
  /// resonance. The drive is held, and the sweep waits, until the measurements tell.
  kFalling,
  /// It went on reading so little: a sensor that fails in part, or a cut cable. The run ends.
  kLost,
};

/// Under force limiting, whether the force sensor can be believed. Comes after
/// `ChooseControlSignal`. Elsewhere always steady.
ForceSignal WatchForceSensor(SineLoop& loop, const SinePlan& plan);

/// The force sensor's reading is falling, and not yet judged: the frequency is to stay.
bool ForceInDoubt(const SineServo& servo);

/// The acceleration that the control signal stands for: channel 1 where that signal may be a force.
float TableAcceleration(const SineInput& input, const SinePlan& plan);

}  // namespace quorvel
