#include "operator/sine/servo/drive.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "operator/sine/servo/trend.h"

namespace quorvel {
namespace {

constexpr float kLeastDemand = 0.001F;
constexpr float kLeastDrive = 0.1F;
/// A drive of under about a count plays as silence, and at low frequencies the loop would spend the
/// best part of a second climbing to it. So a start begins there.
constexpr float kLeastSoundingDrive = 1;

/// The drive follows a change of the demand at once, by at most this share in a tick.
constexpr double kMostFeedForward = 0.1;

/// A level under this share of the demand is no response.
constexpr float kNoResponse = 1.0F / 20;

// In counts, for an ordinary card.
constexpr float kLeastJudgedDrive = 10;
constexpr float kMostUnansweredDrive = 300;

/// The ticks over which an error is worked off. A measurement spans five periods, so at low
/// frequencies the loop has to be slower.
double TimeConstant(double hz, bool approaching) {
  if (hz < 100) return approaching ? 500 / std::pow(hz, 1.5) + 14 : 300 / std::pow(hz, 1.6) + 15;
  if (!approaching) return 10;
  return hz < 3000 ? 14 : 15;
}

/// The most by which the logarithm of the drive may rise in a tick on the way to the level.
double ApproachLimit(double hz, double speed) {
  return std::min(std::pow(hz / 5000, 0.33) * speed / 2, 0.3);
}

// A new drive reaches the input after the engine's lead and the wait for the next measurement, and
// stands in its middle half a measurement later.
constexpr double kDriveToInputTicks = 7.5;
constexpr double kPeriodsToMiddle = 2.5;

/// The level is judged after a resonance of this Q has rung up to a new drive. Below some 8 Hz that
/// takes more than a second, and allowing for all of it would slow every approach there, on any
/// shaker, past the ten seconds in which a flat one settles.
constexpr double kRingingQ = 25;
constexpr double kLongestRingUpTicks = 40;

/// The most by which the drive follows a foretold change of the gain in a tick, in nepers: some
/// three times what a mode of Q 50 swept at four octaves a minute asks at the steepest of its
/// flanks.
constexpr double kMostGainAhead = 0.15;

/// Below this a measurement spans more than three ticks, and a mode of Q 50 takes longer than the
/// drive's way to the input to ring up: the gain learnt would follow the loop's own corrections.
constexpr double kLeastForeseenHz = 70;

/// Servo ticks from a drive to the measurement that has it in its middle.
int TicksToShow(double hz) {
  const auto ticks = std::lrint(kDriveToInputTicks + kPeriodsToMiddle * kSineTicksPerSecond / hz);
  return std::clamp(static_cast<int>(ticks), 1, kRememberedDrives - 1);
}

/// Brings `DriveShown` up to the tick after this one: the drive that reaches the input then, as a
/// resonance follows it, with the time constant of its envelope.
void FollowDriveShown(SineServo& servo, double hz) {
  const int back = TicksToShow(hz) - 1;
  const float arriving =
      servo.RecentDrives[(servo.NewestDrive + kRememberedDrives - back) % kRememberedDrives];
  const double ring_up_ticks =
      std::min(kRingingQ / (std::numbers::pi * hz) * kSineTicksPerSecond, kLongestRingUpTicks);
  servo.DriveShown +=
      static_cast<float>((arriving - servo.DriveShown) * -std::expm1(-1 / ring_up_ticks));
}

void RememberDrive(SineServo& servo, float drive, double hz) {
  servo.NewestDrive = (servo.NewestDrive + 1) % kRememberedDrives;
  servo.RecentDrives[servo.NewestDrive] = drive;
  servo.RecentLogHz[servo.NewestDrive] = std::log(hz);
  servo.RecentLogDrives[servo.NewestDrive] = std::log(std::max(drive, kLeastDrive));
  FollowDriveShown(servo, hz);
}

/// A loop without a past takes its input to show the drive it has, and starts no lower than the
/// card can play.
void RecallDrive(SineServo& servo, float& drive, double hz) {
  if (servo.DriveShown > 0) return;
  drive = std::max(drive, kLeastSoundingDrive);
  servo.DriveShown = drive;
  servo.RecentDrives.fill(servo.DriveShown);
  servo.RecentLogHz.fill(std::log(hz));
  servo.RecentLogDrives.fill(std::log(drive));
  servo.Trend = {};
}

/// Ticks from the newest drive back to the one that the measurement of this tick answers: two ticks
/// short of `TicksToShow` unrounded, which waits for a resonance of Q 25 to ring up as well, where
/// here a structure's own ring-up is learnt as part of its gain. Half a tick either way does no
/// harm; a whole tick either way, and the gain learnt follows the loop's own corrections, and the
/// drive rings.
double TicksToAnswer(double hz) {
  constexpr double kSooner = 2;
  return std::clamp(kDriveToInputTicks + kPeriodsToMiddle * kSineTicksPerSecond / hz - kSooner, 0.0,
                    kRememberedDrives - 2.0);
}

/// A remembered value, `back` ticks before the newest, between the two ticks about it.
double Remembered(const SineServo& servo, const std::array<double, kRememberedDrives>& values,
                  double back) {
  const int whole = static_cast<int>(back);
  const double share = back - whole;
  const auto at = [&](int ticks) {
    return values[(servo.NewestDrive + kRememberedDrives - ticks) % kRememberedDrives];
  };
  return (1 - share) * at(whole) + share * at(whole + 1);
}

/// Along a sweep, the gain of a sharp resonance changes faster than the loop can follow by its
/// error alone: across the half-power band of a mode of Q 50 swept at two octaves a minute it
/// changes by some 10 dB a second, and the level would run over the demand on the way up the peak
/// and under it on the way down by a third. So the structure's gain is learnt against the frequency
/// from the latest measurements, each taken against the drive that it answers, and the drive
/// follows the change that it foretells from one tick's frequency to the next at once; the error is
/// left to work off only what that did not foresee. Wherever the frequency stands, or the governing
/// channel changes, the gain is learnt afresh. Returns the change, in nepers, or none.
std::optional<double> GainAhead(SineLoop& loop, const SinePlan& plan) {
  auto& [sweep, input, servo, resonance] = loop;
  const bool swept = plan.Mode() == SwpMode::kLog || plan.Mode() == SwpMode::kLinear;
  const bool tracking = sweep.Freq >= kLeastForeseenHz && sweep.Sweeping && swept &&
                        servo.FullLogged && !servo.GainHeld &&
                        sweep.DwellState == DwellPhase::kDwelling && !plan.demonstration;
  if (!tracking || servo.Trend.force != servo.SinForceGov) {
    servo.Trend = {.force = servo.SinForceGov};
    return std::nullopt;
  }
  const double answered = TicksToAnswer(sweep.Freq);
  NoteGain(servo.Trend, Remembered(servo, servo.RecentLogHz, answered),
           std::log(std::max(input.CtlAccel, kLeastDemand)) -
               Remembered(servo, servo.RecentLogDrives, answered));
  const std::optional<double> ahead =
      GainChange(servo.Trend, servo.RecentLogHz[servo.NewestDrive], std::log(double{sweep.Freq}));
  if (!ahead) return std::nullopt;
  return std::clamp(*ahead, -kMostGainAhead, kMostGainAhead);
}

/// Nepers by which the drive stands above what the input shows of it so far.
double RiseInFlight(const SineServo& servo, float drive) {
  return std::max(std::log(double{std::max(drive, kLeastDrive)} / servo.DriveShown), 0.0);
}

/// The change of the drive's logarithm that the error calls for.
double ErrorStep(const SineLoop& loop, const SinePlan& plan, float drive) {
  constexpr float kQuickCutBelowHz = 50;
  constexpr double kQuickCut = 0.7;
  constexpr double kDemonstrationPace = 1.7;
  constexpr double kLeastErrorOnTheWayDown = 1;  // nepers

  const auto& [sweep, input, servo, resonance] = loop;
  const double speed = plan.program.parameters.servo_speed;
  const bool approaching = !servo.FullLogged || sweep.DwellState != DwellPhase::kDwelling;
  // A demonstration's input follows the drive within a few ticks, with no resonance to ring up.
  const bool standing = !sweep.Sweeping && !plan.demonstration;
  double ticks = TimeConstant(sweep.Freq, approaching) / std::sqrt(speed);
  if (sweep.Freq < kQuickCutBelowHz && input.CtlAccel > servo.RefLvl) ticks *= kQuickCut;
  if (plan.demonstration) ticks *= kDemonstrationPace;
  double error = std::log(double{std::max(servo.RefLvl, kLeastDemand)} / input.CtlAccel);
  // Sized on a measurement that has not yet seen the last rises, each rise would be too large, and
  // the table would go over the level by what is on its way. So on the way to a level, at a level
  // set by the gain arrows, and wherever the frequency stands, what is on its way counts as
  // arrived. Without that, a resonance below some 40 Hz, whose delay and ring-up outlast the time
  // constant, makes the level hunt for seconds after it has been reached. A shortfall left on the
  // way is no echo of the last steps, and is made up four times as fast; at the level it is not, so
  // that noise cannot lift the level. A level that follows the break points through a sweep is left
  // to the law as it is, which follows a changing response more closely.
  if (approaching || servo.GainHeld || standing) {
    constexpr double kShortfallSpeedUp = 4;
    error -= RiseInFlight(servo, drive);
    if (approaching && error > 0) ticks /= kShortfallSpeedUp;
  }
  const double step = error / ticks;
  // A lost sensor reads less than a dropped demand, and no check is awake to stop the drive rising.
  if (sweep.DemandDropped()) return std::min(step, -kLeastErrorOnTheWayDown / ticks);
  return approaching ? std::min(step, ApproachLimit(sweep.Freq, speed)) : step;
}

double FeedForward(const SineServo& servo) {
  if (servo.GainHeld) return 1;
  return std::clamp(double{servo.RefLvl} / servo.PrevRef, 1 - kMostFeedForward,
                    1 + kMostFeedForward);
}

/// After a jump of the demand the response lags, and must not be taken for an open loop. A rise
/// that the drive follows at once is no jump: a run of them would keep that check asleep.
void NoteDemandJump(SineServo& servo, float hz) {
  constexpr double kTicksPerNeper = 1.5;
  constexpr double kTicksAtOneHertz = 32;

  const float step = servo.RefLvl - servo.PrevRef;
  if (step > kMostFeedForward * servo.PrevRef && step > 2 * servo.RefStep) {
    const double nepers = std::floor(std::log(double{servo.RefLvl} / servo.PrevRef));
    servo.RefHold = static_cast<int>(std::lrint(nepers * kTicksPerNeper + kTicksAtOneHertz / hz));
  }
  servo.RefStep = step;
}

/// Under force limiting the force would take over from it, and drive the table up to the limit.
bool AccelerometerSilent(const SineInput& input, const SinePlan& plan) {
  return plan.LimitsForce() && input.Ch1Accel < kLeastDemand;
}

bool LoopOpen(const SineLoop& loop, const SinePlan& plan) {
  constexpr double kExtraSlowBelow = 0.2;
  constexpr float kLeastRecovery = 1.06F;

  const auto& [sweep, input, servo, resonance] = loop;
  if (plan.demonstration || servo.RefHold > 0 || !servo.FullLogged ||
      sweep.DwellState != DwellPhase::kDwelling) {
    return false;
  }
  if (AccelerometerSilent(input, plan)) return true;
  const float recovery = plan.program.parameters.servo_speed < kExtraSlowBelow ? 1 : kLeastRecovery;
  return input.CtlAccel < kLeastDemand || (input.CtlAccel < kNoResponse * servo.RefLvl &&
                                           input.CtlAccel <= recovery * servo.PrevCtl);
}

float CardFactor(const SinePlan& plan) { return plan.hd_audio ? 2 : 1; }

/// Judged only in a loop that has already been slow to respond.
bool LoopErratic(const SineLoop& loop, const SinePlan& plan, float drive) {
  constexpr int kHeldTicksForgiven = 3;

  const auto& [sweep, input, servo, resonance] = loop;
  const bool driven =
      sweep.DwellState == DwellPhase::kDwelling || sweep.DwellState == DwellPhase::kRampingUp;
  if (servo.SettleTicks <= kHeldTicksForgiven || !driven) return false;
  const double deviation = std::abs(std::log(double{drive} / servo.PrevDrive) -
                                    std::log(double{input.CtlAccel} / servo.PrevCtl));
  const RunParameters& parameters = plan.program.parameters;
  return deviation > 2 * (parameters.trip_sensitivity + parameters.servo_speed) &&
         drive > kLeastJudgedDrive * CardFactor(plan);
}

bool AwaitingResponse(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  return (!servo.FullLogged || sweep.DwellState == DwellPhase::kRampingUp) &&
         (input.CtlAccel < kNoResponse * servo.RefLvl || AccelerometerSilent(input, plan));
}

/// In ticks.
float Patience(float hz) { return 12 / hz + 5; }

}  // namespace

std::optional<LoopFault> CorrectDrive(SineLoop& loop, const SinePlan& plan, float& drive) {
  auto& [sweep, input, servo, resonance] = loop;
  RecallDrive(servo, drive, sweep.Freq);
  servo.PrevRef = std::max(servo.PrevRef, kLeastDemand);
  const double ahead = GainAhead(loop, plan).value_or(0);
  const double corrected = FeedForward(servo) * std::max(drive, kLeastDrive) *
                           std::exp(ErrorStep(loop, plan, drive) - ahead);
  auto next = static_cast<float>(std::min(corrected, double{kFullSineDrive}));
  servo.RefLvl = std::max(servo.RefLvl, kLeastDemand);

  NoteDemandJump(servo, sweep.Freq);
  if (LoopOpen(loop, plan)) return LoopFault::kOpen;
  if (LoopErratic(loop, plan, next)) return LoopFault::kErratic;
  const auto ceiling = static_cast<float>(plan.program.parameters.trip_sensitivity *
                                          kMostUnansweredDrive * CardFactor(plan));
  if (next > ceiling && AwaitingResponse(loop, plan)) {
    if (static_cast<float>(servo.SettleTicks) > Patience(sweep.Freq)) return LoopFault::kLowGain;
    ++servo.SettleTicks;
    next = ceiling;
  }

  servo.PrevCtl = input.CtlAccel;
  servo.PrevDrive = drive = next;
  RememberDrive(servo, next, sweep.Freq);
  return std::nullopt;
}

void RememberDemand(SineServo& servo) {
  servo.PrevRef = servo.RefLvl;
  if (servo.RefHold > 0) --servo.RefHold;
}

}  // namespace quorvel
