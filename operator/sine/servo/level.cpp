#include "operator/sine/servo/level.h"

#include <algorithm>

#include "operator/sine/servo/input.h"

namespace quorvel {
namespace {

constexpr float kLevelTolerance = 0.1F;

/// Below this share of their limits both channels are mostly noise.
constexpr float kLeastTellingShare = 0.1F;

constexpr float kDriveAsGoodAsOff = 2;  // counts
constexpr float kStillFalling = 0.9F;   // of the previous tick's level

bool Within(float level, float demand) {
  return level >= (1 - kLevelTolerance) * demand && level <= (1 + kLevelTolerance) * demand;
}

bool ForceIsNearerItsLimit(const SineLoop& loop, const SinePlan& plan) {
  const float acceleration = loop.input.Ch1Accel / loop.servo.RefLvl;
  const float force = loop.input.Ch2Accel / plan.program.sine_force.limit;
  return force > acceleration && force >= kLeastTellingShare;
}

/// A demand set by the gain arrows stands, and so does the one dropped for a step.
float ForceDemand(const SineLoop& loop, const SinePlan& plan) {
  const bool stands = loop.servo.GainHeld || loop.sweep.DemandDropped();
  return stands ? loop.servo.RefLvl : plan.program.sine_force.limit;
}

bool GoverningChannelAtLevel(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  const bool force = plan.ControlsForce() ||
                     (servo.GainHeld ? servo.SinForceGov : ForceIsNearerItsLimit(loop, plan));
  return force ? Within(input.Ch2Accel, ForceDemand(loop, plan))
               : Within(input.Ch1Accel, servo.RefLvl);
}

void FollowRamps(SineLoop& loop, float drive) {
  auto& [sweep, input, servo, resonance] = loop;
  switch (sweep.DwellState) {
    case DwellPhase::kRampingDown:
      if (drive < kDriveAsGoodAsOff && input.CtlAccel > kStillFalling * servo.PrevCtl) {
        sweep.DwellState = DwellPhase::kDriveOff;
      }
      break;
    case DwellPhase::kStepped:
      sweep.DwellState = DwellPhase::kRampingUp;
      servo.SettleTicks = 0;
      break;
    case DwellPhase::kRampingUp:
      if (!servo.AtFullTest) break;
      sweep.DwellState = DwellPhase::kDwelling;
      if (!sweep.AutoSweep) sweep.Sweeping = false;
      break;
    default: break;
  }
}

}  // namespace

bool FollowLevel(SineLoop& loop, const SinePlan& plan, float drive) {
  auto& [sweep, input, servo, resonance] = loop;
  input.CtlAccel = std::max(input.CtlAccel, kLeastAmplitude);
  servo.AtFullTest = Within(input.CtlAccel, servo.RefLvl);

  const bool dwelling = sweep.DwellState == DwellPhase::kDwelling;
  const bool stepped = sweep.DwellState == DwellPhase::kStepped;
  if (dwelling) servo.dwell_demand = servo.RefLvl;
  // The break points do not bring back a demand that was set by hand.
  if (stepped && servo.GainHeld) servo.RefLvl = servo.dwell_demand;
  if (dwelling ? servo.ServoOn : !sweep.DemandDropped())
    UpdateReference(servo, sweep, plan.profile);
  if (plan.ControlsForce() || plan.LimitsForce()) {
    servo.AtFullTest = GoverningChannelAtLevel(loop, plan);
  }
  // Noise meets a dropped demand.
  if (stepped || sweep.DemandDropped()) servo.AtFullTest = false;
  FollowRamps(loop, drive);

  const bool first_arrival = servo.AtFullTest && !servo.FullLogged;
  if (first_arrival) servo.FullLogged = true;
  return first_arrival;
}

void ChooseControlSignal(SineLoop& loop, const SinePlan& plan) {
  auto& [sweep, input, servo, resonance] = loop;
  if (!plan.ControlsForce() && !plan.LimitsForce()) return;
  const bool force = plan.ControlsForce() || ForceIsNearerItsLimit(loop, plan);
  input.CtlAccel = std::max(force ? input.Ch2Accel : input.Ch1Accel, kLeastAmplitude);
  if (force) servo.RefLvl = ForceDemand(loop, plan);
  if (!plan.LimitsForce() || servo.GainHeld || force == servo.SinForceGov) return;

  servo.SinForceGov = force;
  // From g to lbf is no change of level. Taken for one, it would kick the drive past the limit.
  servo.PrevRef = servo.RefLvl;
  servo.PrevCtl = input.CtlAccel;
}

float TableAcceleration(const SineInput& input, const SinePlan& plan) {
  return plan.ControlsForce() || plan.LimitsForce() ? input.Ch1Accel : input.CtlAccel;
}

}  // namespace quorvel
