/*
 * Raises and lowers the gain from two arrow buttons, by a step on a click and repeatedly while one
 * is held. A press stores the direction in GainUp and starts ServoRepeatTimer, and the release
 * stops it. With the servo on, a step changes the demand through HoldDemand; otherwise ScaleDrive
 * multiplies the drive itself, within its limits.
 */
#include <algorithm>

#include "operator/sine/run/held_button.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/level.h"
#include "operator/sine/servo/plan.h"

namespace quorvel {
namespace {

using brantle::SineDrvL;

constexpr float kRepeatUp = 1.06F;
constexpr float kRepeatDown = 0.93F;

// What a demonstration shows for the drive until the next tick.
constexpr float kCountsPerGAfterStep = 50;
constexpr float kCountsPerGInRepeat = 160;

}  // namespace

void SrunForm::ConnectGain() {
  for (const Direction direction : {Direction::kDown, Direction::kUp}) {
    const auto press = [this, direction](const forms::MouseEvent& mouse) {
      if (mouse.button == forms::MouseButton::kLeft) PressGainArrow(direction);
    };
    ConnectHeldButton(direction == Direction::kUp ? SrunServoUpAro : SrunServoDnAro,
                      {.press = press,
                       .release = [this] { ServoRepeatTimer.SetEnabled(false); },
                       .click = [this, direction] { StepGain(direction); }});
  }
  ServoRepeatTimer.OnTimer = [this] { ServoRepeatTimer_Timer(); };
}

void SrunForm::PressGainArrow(Direction direction) {
  if (direction == Direction::kUp) {
    // If the drive is still off after this, there is nothing to raise and no repeat begins. A
    // downward press skips the start altogether.
    StartByHand();
    if (!DriveOn()) return;
  }
  BeginGainRepeat(direction);
}

void SrunForm::BeginGainRepeat(Direction direction) {
  constexpr float kAsItStands = 1;
  if (servo_.ServoOn) HoldDemand(servo_, Plan(), kAsItStands);
  GainUp = direction == Direction::kUp;
  BeginRepeat(ServoRepeatTimer);
}

void SrunForm::StepGain(Direction direction) {
  if (direction == Direction::kUp && !TakesGain()) return;
  SetPace(SinRunPace);
  if (servo_.ServoOn) {
    HoldDemand(servo_, Plan(), StepFactor(direction));
    ShowFreq();
  } else {
    ScaleDrive(StepFactor(direction), kCountsPerGAfterStep);
  }
}

void SrunForm::ServoRepeatTimer_Timer() {
  if (DriveOn() && !TakesGain()) return;
  KeepRepeating(ServoRepeatTimer);
  const float factor = GainUp ? kRepeatUp : kRepeatDown;
  // Without GainHeld the demand is left alone and the drive may follow the factor; with it, the
  // result of HoldDemand decides.
  const bool served_moves = !servo_.GainHeld || HoldDemand(servo_, Plan(), factor);
  ShowFreq();
  // Where the servo holds a force at its limit, a drive raised with the table's demand would pass
  // it. By hand the drive is the operator's own.
  if (served_moves || factor < 1 || !servo_.ServoOn) ScaleDrive(factor, kCountsPerGInRepeat);
}

void SrunForm::ScaleDrive(float factor, float simulated_counts_per_g) {
  if (!DriveOn() || stop_.ShutBusy) return;
  // A drive of 100 goes to 106 on an upward repeat, or to kFullSineDrive if that is lower.
  const float drive = std::min(StatsView[SineDrvL] * factor, kFullSineDrive);
  StatsView[SineDrvL] = drive;
  // Only a downward factor can shut the run down here, so a drive still below kLeastDrive on its
  // way up carries on.
  if (factor < 1 && drive < kLeastDrive) return ShutDown(ShutCause::kGainOff);

  if (InDemonstration()) input_.CtlAccel = drive / simulated_counts_per_g;
  ShowOutLite();
  ShowData();
}

}  // namespace quorvel
