#include "operator/sine/servo/level.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "operator/sine/servo/input.h"

namespace quorvel {
namespace {

constexpr float kLevelTolerance = 0.1F;

/// Below this share of their limits both channels are mostly noise.
constexpr float kLeastTellingShare = 0.1F;

constexpr float kDriveAsGoodAsOff = 2;  // counts
constexpr float kStillFalling = 0.9F;   // of the previous tick's level

/// Of the table's demand. Far below it, as in the notch of a force limit, the table still moves
/// well above its noise, and a force sensor lost there would hand the drive to acceleration.
constexpr float kLeastJudgedShare = 0.01F;

// A structure's force per g cannot fall by a large factor within a few ticks at a fixed frequency:
// a sensor on a loose mount, a failing connector or a cut cable does. Swept, it falls no faster
// than past a resonance of Q 50, the sharpest that a test article is taken to have, whose response
// falls by up to Q times the change of the log of the frequency, and by no more than its ring dies
// away where the sweep crosses its band faster than that. Such a resonance takes Q / (π f) to catch
// up: meanwhile it reads low after a rise of the table's level, and high after a fall, and that
// excess dies away as its ring does.
constexpr float kSharpestQ = 50;
// Of the least that the structure could still be putting on the sensor. Below the first, the
// drive is held and the sweep waits until the measurements tell; below the second, once they have
// told, the reading has fallen. A share read for a loose mount would raise the true force by its
// inverse, so even a fall to half is a fall, and it has to show as one beneath the allowance that
// the least takes for a resonance catching up.
constexpr float kDoubtfulForceShare = 0.9F;
constexpr float kFallenForceShare = 0.8F;
/// Per tick, at a fixed frequency and a steady level: a structure warms and wears slowly.
constexpr float kForcePerGDrift = 0.0015F;
// A measurement spans five periods, so a fall takes that long to show in full; it is waited out
// for a few ticks more, so that one odd measurement ends no run.
constexpr float kPeriodsPerMeasurement = 5;
constexpr float kLeastFallenTicks = 3;
// Swept past, or met with a change of the table's level, a resonance rings on at its own frequency
// and can beat against the drive, taking the reading down further still. Such a ring dies away
// within Q / (π f), and while the frequency and the drive stay it goes on moving the reading, by
// more than this share of the least the structure could be giving; a sensor's fall leaves the
// reading still. A second is the longest waited, at low frequencies, where a ring lasts longer.
constexpr float kRingMoves = 0.05F;
constexpr float kLongestRingWait = 1;  // s
// Below 10 Hz a measurement alone takes most of the 2 s there is to tell a fall, a second at 5 Hz.
// There the ring is watched for 0.6 s at the most: one deep enough to take the reading so far down
// moves it by that share well within that time. And a reading that fell under the share stays
// fallen until it comes back by more than a ring would move it, so a fall that reads about the
// share is not let go on one tick that lies just over it.
constexpr float kSlowMeasurementHz = 10;
constexpr float kLongestRingWaitThere = 0.6F;  // s
// A reading that fell under a third of that least has all but gone silent, and what noise is left
// in it moves it too; a ring that could take it so far down would bring it back by far more.
constexpr float kSilentShare = 1.0F / 3;
constexpr float kSilentRingMoves = 0.15F;
// A measurement slides over a fall from before the reading comes into doubt, and below 10 Hz the
// fall has shown in full well before the five periods are over, counted from then: a reading that
// has come to rest this long, within this share of the least the structure could give per tick, on
// a table that stayed within this share of its level, has been measured. A ring still moves the
// one or the other, and the measurements wait on as before.
constexpr int kMeasuredStillTicks = 4;
constexpr float kStillShare = 0.01F;
// A sensor that fails does so within a tick, and a measurement smears that step over its own
// length. So a measurement before the reading came to rest it read, as it came and without the
// allowance for a resonance catching up, out of doubt, and over the measurement before that it fell
// by less than half as much, in log, as over the last. A load whose ring beats against the drive
// after a change of level takes the reading down into the trough of a beat over seconds, reading
// low all the while and kept out of doubt by that allowance alone; it may then lie still there for
// longer than the ring is watched, and only the whole measurement tells.
constexpr float kStoodShare = 0.9F;
constexpr float kStepShare = 0.5F;
// A table that rose in the measurements after the drive was held has a load that may be ringing up
// after it, or a ring beating against the drive, that took the reading down: either brings it back
// up from the least it read, a ring-up by a sixth of the shortfall within the 0.6 s watched and a
// beat out of its trough. A sensor's fall leaves it there, or lower still as the table's own
// measurement catches up with a drive that the limit let climb before the fall. So there the early
// end waits for a reading that has not come back by this share of the least the structure could
// give: in the model the readings of a sensor that fell came back by up to 0.015, and healthy ones
// by 0.03 and more.
constexpr float kComeBackShare = 0.02F;

// Heading up or down a flank into a mode, the reading rises with the frequency, and unless a ring
// beats against the drive it cannot fall at a held frequency: held there, the mode rings on up
// towards what it gives at that frequency, and a sensor that fell reads a share of that as it
// climbs. A ring beating against the drive dips the reading over the seconds before, and one that
// took it down comes back, as it beats, towards where it fell from. In the model healthy readings
// that fell so came back by 0.7 of their shortfall and more within the ring's watch, and those of
// sensors that fell mostly by less than half.
constexpr float kHeadingRise = 0.05F;   // over the measurement before the fall, natural log
constexpr float kBeatDip = 0.2F;        // of its most, over the seconds before
constexpr float kBeatWatched = 2;       // s
constexpr float kBeatComesBack = 0.5F;  // of the shortfall
// In the model the readings of sensors that fell so came into doubt within 0.35 of a measurement of
// where they turned down, and healthy ones past a peak 0.5 and more.
constexpr float kStepLead = 0.42F;  // of a measurement

/// Of the force limit. Below it a force reading lies too near its noise to learn from or judge by.
/// A sensor that goes dead above it is told even far from where force governs: the limit could not
/// be kept once the level comes up to it.
constexpr float kLeastJudgedForceShare = 0.02F;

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

/// What the structure may have done since the tick that `watch` saw last: its force per g may have
/// fallen as the frequency moved on, and a resonance of the load may still be catching up with the
/// table's changes of level.
void AgeForceWatch(ForceWatch& watch, float hz, float table) {
  const float travel = std::abs(std::log(hz / watch.Hz));
  const float change = std::log(table / watch.Table);
  const float ticks_remembered =
      kSharpestQ / (std::numbers::pi_v<float> * hz) * static_cast<float>(kSineTicksPerSecond);
  const auto ticks = static_cast<float>(1 + std::exchange(watch.Unwatched, 0));
  const float memory = std::exp(-ticks / ticks_remembered);
  // What a resonance still ringing on from a fall of the table's level dies away by this tick.
  const float caught_up = watch.Fall * (1 - memory);
  watch.Rise = watch.Rise * memory + std::max(change, 0.0F);
  watch.Fall = watch.Fall * memory + std::max(-change, 0.0F);
  watch.Hz = hz;
  watch.Table = table;
  // While a fall is judged the frequency and the drive stand, and the reading is held against
  // what the structure could give when the fall began.
  if (watch.FallenTicks > 0) return;
  // Swept faster than it rings up, a mode cannot follow its own flank: it dies away no faster
  // than its ring, and that is as fast as its force per g can fall.
  const float ring_fall = ticks / ticks_remembered;
  const float fall = std::min(kSharpestQ * travel, ring_fall) + caught_up;
  watch.PerG *= std::exp(-fall) * (1 - kForcePerGDrift);
}

void Remember(ForceWatch& watch, float per_g) {
  const int size = static_cast<int>(watch.Reads.size());
  watch.Newest = (watch.Newest + 1) % size;
  watch.Reads[static_cast<size_t>(watch.Newest)] = per_g;
  watch.Remembered = std::min(watch.Remembered + 1, size);
}

/// What `watch` read for each g `ticks` ticks before the latest, 0 where it has no such reading.
float ReadBefore(const ForceWatch& watch, int ticks) {
  const int size = static_cast<int>(watch.Reads.size());
  if (ticks >= watch.Remembered) return 0;
  return watch.Reads[static_cast<size_t>((watch.Newest - ticks + size) % size)];
}

/// Whether the reading in doubt fell from where it was climbing as the sweep headed into a mode, at
/// `hz`: over the measurement before it came down to its least it rose, from where it stood out of
/// doubt, and over the seconds before the measurement in which it came into doubt it never dipped
/// as a ring beating against the drive would have taken it.
bool FellHeadingIntoAMode(const ForceWatch& watch, float hz) {
  const float ticks_per_second = static_cast<float>(kSineTicksPerSecond);
  const int measurement =
      static_cast<int>(std::ceil(kPeriodsPerMeasurement / hz * ticks_per_second));
  const int since_least = watch.FallenTicks - watch.DeepestAt;
  const float before = ReadBefore(watch, since_least + measurement);
  const float earlier = ReadBefore(watch, since_least + 2 * measurement);
  if (before < kFallenForceShare * watch.PerG || earlier <= 0 ||
      std::log(before / earlier) <= kHeadingRise) {
    return false;
  }
  // A sensor's fall, shown over one measurement, takes the reading under the doubtful share well
  // within it, from where the reading turned down. A structure turning over past its peak comes
  // down gradually at first, and reaches it later.
  int turned = since_least;
  for (int ticks = since_least; ticks <= since_least + 3 * measurement / 2; ++ticks) {
    if (ReadBefore(watch, ticks) > ReadBefore(watch, turned)) turned = ticks;
  }
  if (static_cast<float>(turned - watch.FallenTicks) >
      kStepLead * static_cast<float>(measurement)) {
    return false;
  }
  const int from = watch.FallenTicks + measurement;
  const int watched = static_cast<int>(kBeatWatched * ticks_per_second);
  float most = 0;
  for (int ticks = from + watched; ticks >= from; --ticks) {
    const float read = ReadBefore(watch, ticks);
    if (read <= 0) continue;
    most = std::max(most, read);
    if (read < (1 - kBeatDip) * most) return false;
  }
  return most > 0;
}

/// A reading in doubt, `lagging` lbf for each g with the table at `table` g, one tick on: still
/// falling while the measurements, and a ring that may have taken it down, have yet to tell; lost
/// if it fell under `fallen_share` of the least the structure could give and then stayed still;
/// otherwise the structure's.
ForceSignal JudgeFall(ForceWatch& watch, float hz, float table, float lagging, float fallen_share) {
  const float ticks_per_second = static_cast<float>(kSineTicksPerSecond);
  const float measured = kLeastFallenTicks + kPeriodsPerMeasurement / hz * ticks_per_second;
  const bool slow = hz < kSlowMeasurementHz;
  const float longest = slow ? kLongestRingWaitThere : kLongestRingWait;
  const float ring_ticks =
      std::min(kSharpestQ / (std::numbers::pi_v<float> * hz), longest) * ticks_per_second;
  const auto ticks = static_cast<float>(++watch.FallenTicks);
  if (ticks <= 1 || lagging < watch.Deepest) watch.DeepestAt = watch.FallenTicks;
  watch.Deepest = ticks <= 1 ? lagging : std::min(watch.Deepest, lagging);
  if (ticks <= 1) {
    watch.MeasuredAt = 0;
    watch.DoubtTable = table;
    watch.EarlyFrom = 0;
  }
  const bool still = ticks > 1 && std::abs(lagging - watch.Previous) < kStillShare * watch.PerG &&
                     std::abs(table - watch.PreviousTable) < kStillShare * table;
  watch.StillTicks = still ? watch.StillTicks + 1 : 0;
  watch.Previous = lagging;
  watch.PreviousTable = table;
  if (slow && watch.MeasuredAt == 0 && watch.StillTicks >= kMeasuredStillTicks &&
      ticks <= measured) {
    watch.MeasuredAt = watch.FallenTicks - 1;
    // A fall that came at once, from where the reading stood; anything slower is left to the whole
    // measurement.
    const int measurement = static_cast<int>(std::ceil(measured - kLeastFallenTicks));
    const float rest = ReadBefore(watch, kMeasuredStillTicks);
    const float before = ReadBefore(watch, kMeasuredStillTicks + measurement);
    const float earlier = ReadBefore(watch, kMeasuredStillTicks + 2 * measurement);
    const bool stepped = rest > 0 && before >= kStoodShare * watch.PerG && earlier > 0 &&
                         std::log(earlier / before) <= kStepShare * std::log(before / rest);
    if (!stepped) watch.MeasuredAt = -1;
  }
  const float share = fallen_share * watch.PerG;
  const bool fallen = lagging < share ||
                      (slow && watch.Deepest < share && lagging < share + kRingMoves * watch.PerG);
  // Once the reading has come to rest, the measurements may end early, but only ever on a loss: a
  // fall that has stayed fallen, and still, for as long as a ring is watched. A reading that comes
  // back over the share, or moves as a ring would, leaves the verdict to the whole measurement. So
  // does one that came back at all from its least, where the table rose in the measurements after
  // the drive was held.
  if (watch.MeasuredAt > 0 && ticks <= measured + ring_ticks) {
    if (!fallen) {
      watch.MeasuredAt = -1;
    } else {
      if (watch.EarlyFrom == 0) {
        watch.EarlyFrom = watch.FallenTicks;
        watch.EarlyLow = watch.EarlyHigh = lagging;
        watch.EarlyComeBack = 0;
      }
      watch.EarlyLow = std::min(watch.EarlyLow, lagging);
      watch.EarlyHigh = std::max(watch.EarlyHigh, lagging);
      watch.EarlyComeBack = std::max(watch.EarlyComeBack, lagging - watch.Deepest);
      const bool silent = watch.EarlyHigh < kSilentShare * watch.PerG;
      const float moves = silent ? kSilentRingMoves : kRingMoves;
      const bool table_rose = table >= std::exp(kRingMoves) * watch.DoubtTable;
      if (watch.EarlyHigh - watch.EarlyLow >= moves * watch.PerG) {
        watch.MeasuredAt = -1;
      } else if (ticks > static_cast<float>(watch.EarlyFrom) + ring_ticks &&
                 (!table_rose || watch.EarlyComeBack < kComeBackShare * watch.PerG)) {
        return ForceSignal::kLost;
      }
    }
  }
  if (ticks <= measured) return ForceSignal::kFalling;
  if (!fallen) return ForceSignal::kSteady;
  if (ticks <= measured + 1) {
    watch.LowestRead = watch.HighestRead = lagging;
  } else {
    watch.LowestRead = std::min(watch.LowestRead, lagging);
    watch.HighestRead = std::max(watch.HighestRead, lagging);
  }
  if (ticks <= measured + ring_ticks) return ForceSignal::kFalling;
  const bool silent = watch.HighestRead < kSilentShare * watch.PerG;
  const float moves = silent ? kSilentRingMoves : kRingMoves;
  const bool moved = watch.HighestRead - watch.LowestRead >= moves * watch.PerG;
  if (!moved) return ForceSignal::kLost;
  // Heading into a mode, only a ring that came back as it beat took the reading down.
  const bool came_back =
      watch.HighestRead - watch.Deepest >= kBeatComesBack * (watch.PerG - watch.Deepest);
  return came_back || !FellHeadingIntoAMode(watch, hz) ? ForceSignal::kSteady : ForceSignal::kLost;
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
  ForceWatch& watch = servo.force;
  if (!plan.LimitsForce() || plan.demonstration) return ForceSignal::kSteady;
  // A step moves to a frequency where the structure's force per g is another: learn it afresh.
  if (sweep.DwellState != DwellPhase::kDwelling) {
    watch = {};
    return ForceSignal::kSteady;
  }
  // Only a table that moves well above its noise tells what the force ought to be.
  const bool telling =
      input.Ch1Accel >= kLeastJudgedShare * servo.AccelDemand && input.Ch1Accel > kLeastAmplitude;
  if (!telling) {
    watch.FallenTicks = 0;
    ++watch.Unwatched;
    Remember(watch, 0);
    return ForceSignal::kSteady;
  }

  // Far below its limit the force is mostly noise, and tells nothing of the sensor; a reading
  // learnt above it tells when the sensor falls below it. Nearer, but still under a tenth of the
  // limit, the noise moves it too much to tell a fall in part: only one to all but silence counts.
  const float limit = plan.program.sine_force.limit;
  const float least_force = kLeastJudgedForceShare * limit;
  const float per_g = input.Ch2Accel / input.Ch1Accel;
  if (watch.PerG <= 0) {
    if (input.Ch2Accel >= least_force) {
      watch = {.PerG = per_g, .Hz = sweep.Freq, .Table = input.Ch1Accel};
    }
    return ForceSignal::kSteady;
  }
  AgeForceWatch(watch, sweep.Freq, input.Ch1Accel);
  Remember(watch, per_g);
  if (input.Ch2Accel < least_force && watch.PerG * input.Ch1Accel < least_force) {
    watch.FallenTicks = 0;
    return ForceSignal::kSteady;
  }
  // Against the least that the structure can be giving, allowing for a resonance that lags.
  const float lagging = per_g * std::exp(watch.Rise);
  const bool faint = watch.PerG * input.Ch1Accel < kLeastTellingShare * limit;
  const float doubtful = faint ? kSilentShare : kDoubtfulForceShare;
  const float fallen = faint ? kSilentShare : kFallenForceShare;
  if (lagging < doubtful * watch.PerG) {
    switch (JudgeFall(watch, sweep.Freq, input.Ch1Accel, lagging, fallen)) {
      case ForceSignal::kFalling: return ForceSignal::kFalling;
      case ForceSignal::kLost: return ForceSignal::kLost;
      // Less of a fall, or one that a ring moved, lasting where the frequency and the drive
      // stood, is the structure's.
      case ForceSignal::kSteady: watch.PerG = 0; break;
    }
  }
  watch.FallenTicks = 0;
  // While force governs, the drive chases no fall of the reading beneath the least that the
  // structure could be giving: a failing sensor would take the true force up by as much before the
  // fall is told.
  if (servo.SinForceGov) {
    input.CtlAccel = std::max(input.CtlAccel, watch.PerG * input.Ch1Accel * std::exp(-watch.Rise));
  }
  // What it reads now the structure can fall back from only as fast as `AgeForceWatch` allows, a
  // resonance that rings on from a fall of the table's level included.
  watch.PerG = std::max(watch.PerG, per_g);
  return ForceSignal::kSteady;
}

bool ForceInDoubt(const SineServo& servo) { return servo.force.FallenTicks > 0; }

float TableAcceleration(const SineInput& input, const SinePlan& plan) {
  return plan.ControlsForce() || plan.LimitsForce() ? input.Ch1Accel : input.CtlAccel;
}

}  // namespace quorvel
