#pragma once

#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// Force limiting: channel 2 measures the force, and the demand gives way to keep it at its limit.
// Forces are in lbf rms.

namespace quorvel {

/// Decides, before a full-level pass, whether the force or the acceleration rules.
void ChooseForceOrAcceleration(ServoState& servo, double force, const TestPlan& plan);

/// At the end of every cycle. While the force rules, every second call moves the drive and the
/// demand towards the limit; a held servo's only downwards.
void FollowForceLimit(ServoState& servo, Lines drive, double force, const TestPlan& plan);

}  // namespace quorvel
