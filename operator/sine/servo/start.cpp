/*
 * Puts the sweep, servo and resonance states back to the start of a run. It reads `Freq` and
 * `RefLvl`, so both must be set before the call, and `Freq` must be above zero.
 */
#include "operator/sine/servo/start.h"

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// The first measurement needs one period of the drive, and a little more.
constexpr double kSpareTicks = 5;

}  // namespace

void EngageServo(SineLoop& loop) {
  auto& [sweep, input, servo, resonance] = loop;
  sweep.DwellState = DwellPhase::kDwelling;
  sweep.DwellTime = 0;
  sweep.FreqPrev = sweep.Freq;
  sweep.AtEndBkpt = false;
  sweep.FirstStepDone = false;

  servo.ServoOn = true;
  servo.ServoEngaged = true;
  servo.AtFullTest = false;
  servo.FullLogged = false;
  servo.Answered = false;
  servo.AnswerTicks = 0;
  servo.UnansweredTicks = 0;
  servo.MostShare = -std::numeric_limits<double>::infinity();
  // At 10 Hz the wait is 40 / 10 + 5 = 9 ticks, at 2 Hz 25.
  servo.LoopChkTicks = static_cast<int>(std::lrint(kSineTicksPerSecond / sweep.Freq + kSpareTicks));
  servo.SettleTicks = 0;
  servo.dwell_demand = servo.RefLvl;
  servo.RecentDrives = {};
  servo.DriveShown = 0;

  resonance.ResState = ResonancePhase::kSearching;
  resonance.ResTrack = true;
  resonance.ResLvlRef = 0;
  resonance.ResPeak = 0;
}

}  // namespace quorvel
