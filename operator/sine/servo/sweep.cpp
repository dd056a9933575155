/*
 * Moves the frequency of a running sine sweep on by one tick and tells what the new place means
 * for the run. AdvanceSweep picks the way of moving from the plan's mode and may carry Freq past
 * an end; BoundSweep brings it back, follows the segment and counts the half cycle. FinishedPass
 * and AutomaticStart only read the state. SweepState ties them together: its DwellTime, DwellState
 * and FirstStepDone carry a dwell or a step from one tick to the next.
 */
#include "operator/sine/servo/sweep.h"

#include <algorithm>
#include <cmath>

#include "operator/common/sine_motion.h"

namespace quorvel {
namespace {

constexpr double kSecondsPerMinute = 60;
constexpr float kFastestNearResonance = 2;  // oct/min
constexpr float kDroppedDemand = 0.0001F;
constexpr float kHalfCycle = 0.5F;
constexpr float kStartTolerance = 0.02F;

/// Seconds. A sweep that made up for a longer stall would leave a band untested, and could land on
/// a resonance with the drive from beside it.
constexpr float kLongestStride = 0.25F;

// One hertz is too big a jump for the servo at low frequencies, so there the step is a glide.
constexpr float kGlideBelow = 20;
// At 10 Hz the next hertz lies 0.138 octaves up, so the glide there takes about 0.86 s.
constexpr double kGlideOctavesPerSecond = 0.16;
constexpr double kAsGoodAsTheEnd = 0.999;
constexpr double kDwellOverrun = 1.1;

double Sign(const SweepState& sweep) { return sweep.SweepUp ? 1 : -1; }

float Stride(float seconds) { return std::min(seconds, kLongestStride); }

float MovedBy(const SweepState& sweep, double octaves) {
  return static_cast<float>(sweep.Freq * std::exp2(Sign(sweep) * octaves));
}

float LogRate(const SineLoop& loop, const SinePlan& plan) {
  const bool near_resonance = plan.program.control == ControlMode::kResonanceDwell &&
                              loop.resonance.ResState != ResonancePhase::kSearching;
  const float rate = loop.sweep.SweepRate;
  return near_resonance ? std::min(rate, kFastestNearResonance) : rate;
}

// Rows must rise in frequency. From 50 Hz in a profile of 10, 50 and 200, row 2 is taken: Freq
// becomes 200, BkptSeg 1 and AtEndBkpt true. With no row above Freq nothing changes.
void StepUpToBreakPoint(SweepState& sweep, SineProfile profile) {
  for (size_t row = 1; row < profile.size(); ++row) {
    if (profile[row].frequency <= sweep.Freq) continue;
    sweep.Freq = profile[row].frequency;
    sweep.BkptSeg = static_cast<int>(row) - 1;
    sweep.AtEndBkpt = row + 1 == profile.size();
    return;
  }
}

// Needs at least one row, since size() - 1 wraps round on an empty profile. BkptSeg gets the row
// above the one landed on, the side from which the sweep came.
void StepDownToBreakPoint(SweepState& sweep, SineProfile profile) {
  size_t row = profile.size() - 1;
  while (row > 0 && profile[row].frequency >= sweep.Freq) --row;
  sweep.Freq = profile[row].frequency;
  sweep.BkptSeg = static_cast<int>(row) + 1;
  sweep.AtEndBkpt = row == 0;
}

bool DwellAtBreakPoints(SineLoop& loop, SineProfile profile, float seconds, float drive) {
  auto& [sweep, input, servo, resonance] = loop;
  if (sweep.DwellState == DwellPhase::kRampingDown) return false;
  if (sweep.DwellState == DwellPhase::kDwelling) sweep.DwellTime += seconds;
  if (sweep.DwellTime >= sweep.SweepRate) {
    servo.RefLvl = kDroppedDemand;
    sweep.DwellState = DwellPhase::kRampingDown;
    sweep.DwellTime = 0;
    // Stored in the tick that drops the demand, before the drop can show in the readings. The last
    // value is the drive in percent of full.
    sweep.CalPt = {input.Ch1Accel, input.Ch2Accel, input.CtlAccel, 100 * drive / kFullSineDrive};
    return true;
  }
  if (sweep.DwellState == DwellPhase::kDriveOff) {
    sweep.DwellState = DwellPhase::kStepped;
    (sweep.SweepUp ? StepUpToBreakPoint : StepDownToBreakPoint)(sweep, profile);
    sweep.FirstStepDone = true;
  }
  return false;
}

/// Tells whether the next whole hertz has been reached.
bool MoveOneHertz(SweepState& sweep, float seconds) {
  if (sweep.Freq >= kGlideBelow) {
    sweep.Freq = std::floor(sweep.SweepUp ? sweep.Freq + 1 : sweep.Freq - 1);
    return true;
  }
  // Already at the floor: without this the glide would dip up to a hertz below it before being
  // lifted back.
  if (!sweep.SweepUp && sweep.Freq <= kLowestSineFrequency) return true;
  sweep.Freq = MovedBy(sweep, kGlideOctavesPerSecond * Stride(seconds));
  if (Sign(sweep) * (sweep.Freq - sweep.FreqPrev) < 1) return false;
  // Takes back the overshoot: from 10 Hz upward, 11.03 becomes 11; downward, 8.97 becomes 9.
  sweep.Freq = sweep.SweepUp ? std::floor(sweep.Freq)
                             : std::max(std::ceil(sweep.Freq), kLowestSineFrequency);
  return true;
}

void DwellAtWholeHertz(SweepState& sweep, const SinePlan& plan, float seconds) {
  sweep.DwellTime += seconds;
  if (sweep.DwellTime < sweep.SweepRate) return;
  if (sweep.SweepUp && sweep.Freq > kAsGoodAsTheEnd * plan.LastFrequency()) {
    sweep.Freq = plan.LastFrequency();
    sweep.DwellTime = static_cast<float>(kDwellOverrun * plan.program.settings.sweep_rate);
    return;
  }
  // DwellTime is not reset during a glide, so the next tick gets here again and glides on.
  if (!MoveOneHertz(sweep, seconds)) return;
  sweep.FreqPrev = sweep.Freq;
  sweep.DwellTime = 0;
  // Without AutoSweep one hertz is the whole move, so the sweep stops here and has its segment
  // brought up to date.
  if (sweep.AutoSweep) return;
  sweep.Sweeping = false;
  FollowSegment(sweep, plan.profile);
}

/// Tells whether that used up the programmed cycles.
bool CountHalfCycle(SweepState& sweep, Schedule schedule) {
  if (schedule != Schedule::kSweepCycles) {
    sweep.SweepCycCnt += kHalfCycle;
    return false;
  }
  // A count of 1 goes to 0.5, then to 0, and only that second end reports true. A count already at
  // zero goes negative and never reports.
  const bool used_up = sweep.SweepCycCnt > 0 && sweep.SweepCycCnt <= kHalfCycle;
  sweep.SweepCycCnt = used_up ? 0 : sweep.SweepCycCnt - kHalfCycle;
  return used_up;
}

bool StartsUpward(const SweepState& sweep, const SinePlan& plan) {
  if (!sweep.StartPressed) return sweep.SweepUp;
  return plan.program.parameters.sweep_start == SweepStart::kUp
             ? sweep.Freq != plan.LastFrequency()
             : sweep.Freq == plan.FirstFrequency();
}

}  // namespace

// SweepRate changes its unit with the mode: seconds of dwell at break points and whole hertz,
// hertz per second when linear, octaves per minute otherwise.
bool AdvanceSweep(SineLoop& loop, const SinePlan& plan, float seconds, float drive) {
  SweepState& sweep = loop.sweep;
  switch (plan.Mode()) {
    case SwpMode::kStepBreakPoint:
    case SwpMode::kCalibrate: return DwellAtBreakPoints(loop, plan.profile, seconds, drive);
    case SwpMode::kStep1Hz: DwellAtWholeHertz(sweep, plan, seconds); break;
    case SwpMode::kLinear:
      sweep.Freq += static_cast<float>(Sign(sweep) * sweep.SweepRate * Stride(seconds));
      break;
    default: sweep.Freq = MovedBy(sweep, LogRate(loop, plan) * Stride(seconds) / kSecondsPerMinute);
  }
  return false;
}

std::optional<Direction> FinishedPass(const SweepState& sweep, const SinePlan& plan) {
  if (!sweep.FirstStepDone) return std::nullopt;
  if (sweep.Freq == plan.LastFrequency()) return Direction::kUp;
  if (sweep.Freq == plan.FirstFrequency()) return Direction::kDown;
  return std::nullopt;
}

std::optional<SweepEnd> BoundSweep(SweepState& sweep, const SinePlan& plan) {
  // The sweep still stands on its break point here; at an end, going on would count another half
  // cycle.
  if (sweep.DwellState == DwellPhase::kRampingDown) return std::nullopt;
  const float end = sweep.SweepUp ? plan.LastFrequency() : plan.FirstFrequency();
  const bool reached = Sign(sweep) * (sweep.Freq - end) >= 0;
  if (reached) sweep.Freq = end;
  FollowSegment(sweep, plan.profile);
  if (!reached) return std::nullopt;
  const bool used_up = CountHalfCycle(sweep, plan.program.parameters.schedule);
  return SweepEnd{.reverse = !sweep.AtEndBkpt, .cycles_done = used_up && !plan.Calibrating()};
}

std::optional<Direction> AutomaticStart(const SineLoop& loop, const SinePlan& plan) {
  const auto& [sweep, input, servo, resonance] = loop;
  const bool wanted = sweep.AutoStartArmed && plan.program.parameters.auto_sweep_start &&
                      sweep.AutoSweep && !sweep.Sweeping && servo.ServoOn;
  // Both comparisons are strict, so a RefLvl of zero never counts as settled.
  const bool settled = input.CtlAccel > (1 - kStartTolerance) * servo.RefLvl &&
                       input.CtlAccel < (1 + kStartTolerance) * servo.RefLvl;
  if (!wanted || !settled) return std::nullopt;
  return StartsUpward(sweep, plan) ? Direction::kUp : Direction::kDown;
}

}  // namespace quorvel
