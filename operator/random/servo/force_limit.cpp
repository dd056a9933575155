/*
 * Switches between acceleration and force control through `ForceLimOn`, then trims the drive while
 * the force rules. `ChooseForceOrAcceleration` sets the mode that `FollowForceLimit` acts on.
 */
#include "operator/random/servo/force_limit.h"

#include <algorithm>
#include <cmath>

#include "operator/random/servo/drive.h"

namespace quorvel {

void ChooseForceOrAcceleration(ServoState& servo, double force, const TestPlan& plan) {
  const double limit = plan.program.random_force.limit;
  if (force > limit) {
    // Only on entry, as a repeat would undo the reductions made since.
    if (!servo.ForceLimOn) servo.ForceLvl = servo.ManLvl;
    servo.ForceLimOn = true;
    return;
  }
  const double demand = plan.reference.grms * std::sqrt(servo.ManLvl);
  const double force_room = 1 - force / limit;
  const double acceleration_room = 1 - servo.CtlGrms / demand;
  // At 90% of the force limit and 95% of the demand the rooms are 0.1 and 0.05, so acceleration
  // takes over.
  if (servo.ForceLimOn && acceleration_room < force_room) {
    servo.ForceLimOn = false;
    servo.ForceLvl = 1;
  }
}

void FollowForceLimit(ServoState& servo, Lines drive, double force, const TestPlan& plan) {
  constexpr double kShareOfError = 0.25;
  constexpr double kLeastFactor = 0.1;

  servo.ForceAlt = !servo.ForceAlt;
  if (servo.ForceAlt || !servo.ForceLimOn) return;

  const double limit = plan.program.random_force.limit;
  // A force 20% over the limit gives 0.95; from 4.6 times the limit the floor of 0.1 holds.
  const double factor = std::max(1 - kShareOfError * (force - limit) / limit, kLeastFactor);
  // Nothing ends the limiting during a hold, so a force that is lost would raise it without end.
  if (servo.ServoHold && factor > 1) return;

  servo.ForceLvl *= factor;
  servo.OutRms = ScaleDrive(drive, factor * factor);
  for (float& level : Used(servo.CtlPsd)) level *= static_cast<float>(factor * factor);
}

}  // namespace quorvel
