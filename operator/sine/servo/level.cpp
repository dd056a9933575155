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

// Of the force per g that the sensor has been reading. No structure loses half of it within a few
// ticks, let alone all but a twentieth; a cut cable does.
/// Of the table's demand. Far below it, as in the notch of a force limit, the table still moves
/// well above its noise, and a force sensor lost there would hand the drive to acceleration.
constexpr float kLeastJudgedShare = 0.01F;
constexpr float kFallenForceShare = 0.5F;
constexpr float kQuietForceShare = 1.0F / 20;
constexpr float kNewForcePerGShare = 0.15F;
// A measurement spans five periods, and a cut may fall in the middle of one: a fall is waited out
// for this many ticks, and more at low frequencies.
constexpr float kLeastFallenTicks = 5;
constexpr float kFallenTicksAtOneHertz = 12;

bool Within(float level, float demand) {
  return level >= (1 - kLevelTolerance) * demand && level <= (1 + kLevelTolerance) * demand;
}

bool ForceIsNearerItsLimit(const SineLoop& loop, const SinePlan& plan) {
  const float acceleration = loop.input.Ch1Accel / loop.servo.RefLvl;
  const float force = loop.input.Ch2Accel / plan.program.sine_force.limit;
  return force > acceleration && force >= kLeastTellingShare;
}

/// The demand dropped for a step stands. So does one set by the gain arrows where force alone
/// controls; where it only limits, the arrows hold the table's demand and never the limit.
float ForceDemand(const SineLoop& loop, const SinePlan& plan) {
  const bool stands = (plan.ControlsForce() && loop.servo.GainHeld) || loop.sweep.DemandDropped();
  return stands ? loop.servo.RefLvl : plan.program.sine_force.limit;
}

bool GoverningChannelAtLevel(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  const bool force = plan.ControlsForce() || ForceIsNearerItsLimit(loop, plan);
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
  // The tick before may have served the force limit in place of the held demand.
  if (plan.LimitsForce() && servo.GainHeld && !sweep.DemandDropped()) {
    servo.RefLvl = servo.AccelDemand;
  }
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
  if (plan.LimitsForce()) servo.AccelDemand = servo.RefLvl;
  const bool force = plan.ControlsForce() || ForceIsNearerItsLimit(loop, plan);
  input.CtlAccel = std::max(force ? input.Ch2Accel : input.Ch1Accel, kLeastAmplitude);
  if (force) servo.RefLvl = ForceDemand(loop, plan);
  if (!plan.LimitsForce() || force == servo.SinForceGov) return;

  servo.SinForceGov = force;
  // From g to lbf is no change of level. Taken for one, it would kick the drive past the limit.
  servo.PrevRef = servo.RefLvl;
  servo.PrevCtl = input.CtlAccel;
}

bool HoldDemand(SineServo& servo, const SinePlan& plan, float factor) {
  const bool force_governs = plan.LimitsForce() && servo.SinForceGov;
  if (!servo.GainHeld && !force_governs) servo.AccelDemand = servo.RefLvl;
  servo.GainHeld = true;
  // While force governs, the limit is what is served and shown. A table's demand raised meanwhile
  // would be shown nowhere, and met the moment the frequency leaves the load's resonance.
  if (force_governs) {
    if (factor < 1) servo.AccelDemand *= factor;
    return false;
  }
  servo.AccelDemand *= factor;
  servo.RefLvl *= factor;
  return true;
}

ForceSignal WatchForceSensor(SineLoop& loop, const SinePlan& plan) {
  auto& [sweep, input, servo, resonance] = loop;
  if (!plan.LimitsForce() || plan.demonstration) return ForceSignal::kSteady;
  // A step moves to a frequency where the structure's force per g is another: learn it afresh.
  if (sweep.DwellState != DwellPhase::kDwelling) {
    servo.ForcePerG = 0;
    servo.ForceFallenTicks = 0;
    return ForceSignal::kSteady;
  }
  // Only a table that moves well above its noise tells what the force ought to be.
  const bool telling =
      input.Ch1Accel >= kLeastJudgedShare * servo.AccelDemand && input.Ch1Accel > kLeastAmplitude;
  if (!telling) return ForceSignal::kSteady;

  const float per_g = input.Ch2Accel / input.Ch1Accel;
  const bool fallen = per_g < kFallenForceShare * servo.ForcePerG;
  if (fallen) {
    const float patience = kFallenTicksAtOneHertz / sweep.Freq + kLeastFallenTicks;
    if (static_cast<float>(++servo.ForceFallenTicks) <= patience) return ForceSignal::kFalling;
    if (per_g < kQuietForceShare * servo.ForcePerG) return ForceSignal::kLost;
  }
  // A fall that lasts, and still reads something, is the structure's.
  servo.ForceFallenTicks = 0;
  const bool first = servo.ForcePerG <= 0 || fallen;
  servo.ForcePerG =
      first ? per_g : servo.ForcePerG + kNewForcePerGShare * (per_g - servo.ForcePerG);
  return ForceSignal::kSteady;
}

float TableAcceleration(const SineInput& input, const SinePlan& plan) {
  return plan.ControlsForce() || plan.LimitsForce() ? input.Ch1Accel : input.CtlAccel;
}

}  // namespace quorvel
