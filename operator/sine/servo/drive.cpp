#include "operator/sine/servo/drive.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

constexpr float kLeastDemand = 0.001F;
constexpr float kLeastDrive = 0.1F;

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

/// The change of the drive's logarithm that the error calls for.
double ErrorStep(const SineLoop& loop, const SinePlan& plan) {
  constexpr float kQuickCutBelowHz = 50;
  constexpr double kQuickCut = 0.7;
  constexpr double kDemonstrationPace = 1.7;
  constexpr double kLeastErrorOnTheWayDown = 1;  // nepers

  const auto& [sweep, input, servo, resonance] = loop;
  const double speed = plan.program.parameters.servo_speed;
  const bool approaching = !servo.FullLogged || sweep.DwellState != DwellPhase::kDwelling;
  double ticks = TimeConstant(sweep.Freq, approaching) / std::sqrt(speed);
  if (sweep.Freq < kQuickCutBelowHz && input.CtlAccel > servo.RefLvl) ticks *= kQuickCut;
  if (plan.demonstration) ticks *= kDemonstrationPace;
  const double step =
      std::log(double{std::max(servo.RefLvl, kLeastDemand)} / input.CtlAccel) / ticks;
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
  servo.PrevRef = std::max(servo.PrevRef, kLeastDemand);
  const double corrected =
      FeedForward(servo) * std::max(drive, kLeastDrive) * std::exp(ErrorStep(loop, plan));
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
  return std::nullopt;
}

void RememberDemand(SineServo& servo) {
  servo.PrevRef = servo.RefLvl;
  if (servo.RefHold > 0) --servo.RefHold;
}

}  // namespace quorvel
