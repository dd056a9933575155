/*
 * Runs the servo loop, one tick at a time on `SineClock`. A tick first deals with a shutdown, a
 * lost engine or a ramp-down, and goes no further while the engine owes an answer. It then moves
 * the sweep, reads the amplitudes, corrects the drive in `StatsView[SineDrvL]` and requests the
 * next measurement. A step that ends the run returns false and the tick stops there, so that no
 * drive is set after a shutdown.
 */
#include <utility>

#include "operator/common/calibration.h"
#include "operator/common/calibration_curves.h"
#include "operator/sine/records/compensation.h"
#include "operator/sine/run/srun_form.h"
#include "operator/sine/servo/drive.h"
#include "operator/sine/servo/input.h"
#include "operator/sine/servo/level.h"
#include "operator/sine/servo/resonance.h"
#include "operator/sine/servo/sweep.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using brantle::SineDrvL;

constexpr std::chrono::seconds kLongestMeasurement{3};
constexpr int kTicksPerReadOut = 4;

ShutCause CauseOf(LoopFault fault) {
  switch (fault) {
    case LoopFault::kOpen: return ShutCause::kLoopOpen;
    case LoopFault::kErratic: return ShutCause::kLoopProblem;
    case LoopFault::kLowGain: break;
  }
  return ShutCause::kLowLoopGain;
}

std::string ResonanceLine(float peak) {
  return text::Format(peak, peak <= 10 ? "0.00" : "0.0") + " g Res";
}

}  // namespace

void SrunForm::ConnectLoop() {
  SineClock.OnTimer = [this] { SineClock_Timer(); };
}

void SrunForm::StartLoop() {
  // Without a fresh start time the first `LoopDt` would cover the whole pause since the last tick,
  // and the sweep would be advanced by all of it at once.
  tick_.LastTick = host::Now();
  SineClock.SetEnabled(true);
}

// Each tick works on the amplitudes that the one before asked for.
void SrunForm::SineClock_Timer() {
  if (stop_.ShutBusy) return;
  if (engine_.Gone()) return DriverShutDown();
  // The ramp comes before the wait for a measurement, so that a stop goes on even when the engine
  // is slow to answer.
  if (stop_.StopTicks > 0) return RampDown();
  if (!MeasurementIn()) return;

  const host::Instant now = host::Now();
  tick_.LoopDt = std::chrono::duration<float>(now - std::exchange(tick_.LastTick, now)).count();
  const SinePlan plan = Plan();
  // A falling force reading is judged where it fell: swept on, the structure could explain it.
  if (Running() && sweep_.Sweeping && !ForceInDoubt(servo_) && !MoveSweep(plan)) return;
  ReadInput(plan);
  if (SeeksResonance()) ResSearch();
  // While this count runs the drive is left as it is; the sweep and the readings go on.
  if (servo_.LoopChkTicks > 0) {
    --servo_.LoopChkTicks;
  } else if (!HoldLevel(plan)) {
    return;
  }
  // During the bring-up, an answer that is owed has to be that of the mixer.
  Running() ? engine_.Ask(brantle::EngineRequest::Measure)
            : engine_.Post(brantle::EngineRequest::Measure);

  ++tick_.TickCnt;
  ShowFreq();
  ShowData();
  ShowOutLite();
  EnableControls();
  tick_.TickCnt %= kTicksPerReadOut;
}

// The count reaches 4 on each fourth tick and is then wrapped to 0, so the meters change on one
// tick in four. With the clock off they are due on every call, and a change made by hand shows at
// once.
bool SrunForm::ReadOutsDue() const {
  return !SineClock.Enabled() || tick_.TickCnt >= kTicksPerReadOut;
}

SinePlan SrunForm::Plan() {
  return {Program, Profile(), InDemonstration(), StatsView[brantle::HdAudio] == 1.0F};
}

// The drive halves on each tick. With `StopTicks` at 3, a drive of 8000 goes to 4000, 2000 and
// 1000, and the shutdown follows in the same tick as the last halving.
void SrunForm::RampDown() {
  StatsView[SineDrvL] = StatsView[SineDrvL] / 2;
  if (--stop_.StopTicks == 0) ShutDown(ShutCause::kStop);
}

// The loop rests while the engine owes an answer: on a frozen reading the drive would run away.
bool SrunForm::MeasurementIn() {
  const bool owed = engine_.Pending();
  // Only a run gives up here. Before that state the loop just keeps waiting, and the timer of the
  // bring-up has its own limit.
  const bool given_up = Running() && engine_.Overdue() > kLongestMeasurement;
  if (ServiceMode) {
    SrunTimeLbl.SetBackColor(given_up ? forms::kRed : owed ? forms::kYellow : forms::kWhite);
    if (owed) LogData(given_up ? "Timeout" : "Sts(DtRdy)=" + text::Str(brantle::AckPending));
  }
  if (given_up) DriverShutDown();
  return !owed;
}

bool SrunForm::MoveSweep(const SinePlan& plan) {
  // The flag is cleared before the turn, so that one arrival at an end turns the sweep once.
  if (std::exchange(sweep_.AtEndBkpt, false)) SweepReverse();
  if (AdvanceSweep(loop_, plan, tick_.LoopDt, StatsView[SineDrvL]) && Calibrating()) {
    LogData("Calibration", SinLogKind::kCalibrationPoint);
    if (const std::optional<Direction> pass = FinishedPass(sweep_, plan)) {
      EndCalibration(*pass);
      return false;
    }
  }
  if (!sweep_.AutoSweep || !sweep_.Sweeping) return true;
  const std::optional<SweepEnd> end = BoundSweep(sweep_, plan);
  if (!end) return true;
  ShowSweepCycles();
  if (end->reverse) SweepReverse();
  if (end->cycles_done) SrunStopBut_Click();
  // The turn or the stop above may have ended the drive, and the servo must not work on after
  // that.
  return DriveOn();
}

void SrunForm::EndCalibration(Direction pass) {
  // The stop has to come first, as the jump to an end is made only when idle. After an upward pass
  // the jump goes to the low end and faces up again, ready for the same pass.
  ShutDown(ShutCause::kStop);
  if (PgmParm.single_sweep) return;
  FrqArrow_Click(pass == Direction::kUp ? Direction::kDown : Direction::kUp, ArrowFace::kJumpToEnd);
}

void SrunForm::ReadInput(const SinePlan& plan) {
  const auto read = [&](float& amplitude, brantle::Word measured, double simulated_gain) {
    amplitude = plan.demonstration ? Simulated(amplitude, StatsView[SineDrvL], simulated_gain)
                                   : SinCalCurve(CalComp, StatsView[measured], sweep_.Freq);
  };
  read(input_.Ch1Accel, brantle::SineMeasCh1, 1);
  read(input_.Ch2Accel, brantle::SineMeasCh2,
       SimulatedChannel2Gain(Program, StatsView[brantle::Ch2Cal]));
  read(input_.CtlAccel, brantle::SineMeasCtl, 1);
  AverageSensitivity(input_, plan, sweep_.Freq, CompFact);
}

void SrunForm::ResSearch() {
  switch (SearchResonance(loop_, PgmTbl, tick_.LoopDt)) {
    case ResonanceEvent::kAtPeak: return LogData(ResonanceLine(resonance_.ResPeak));
    // Goes the same way as an arrow clicked by the operator, in the direction that the sweep
    // already has.
    case ResonanceEvent::kDwellOver: return FrqArrow_Click(SweepDirection(), ArrowFace::kMove);
    case ResonanceEvent::kNone: return;
  }
}

bool SrunForm::HoldLevel(const SinePlan& plan) {
  // The correction works on a copy. A fault returns before the copy is written back, and without
  // an engaged servo the word keeps the drive that it had.
  float drive = StatsView[SineDrvL];
  if (FollowLevel(loop_, plan, drive) && !Calibrating()) LogData("At Full Test");
  if (servo_.ServoEngaged && Running()) {
    ChooseControlSignal(loop_, plan);
    if (plan.LimitsForce()) ShowWhatGoverns(servo_.SinForceGov);
    const ForceSignal force = WatchForceSensor(loop_, plan);
    if (force == ForceSignal::kLost) {
      ShutDown(ShutCause::kForceLost);
      return false;
    }
    // Taken for a lighter load, a failing force sensor would let the drive rise past the limit.
    if (force == ForceSignal::kSteady) {
      if (const std::optional<LoopFault> fault = CorrectDrive(loop_, plan, drive)) {
        ShutDown(CauseOf(*fault));
        return false;
      }
    }
    StatsView[SineDrvL] = drive;
  } else {
    servo_.AtFullTest = false;
  }
  RememberDemand(servo_);
  if (const std::optional<Direction> start = AutomaticStart(loop_, plan)) {
    FrqArrow_Click(*start, ArrowFace::kMove);
  }
  return true;
}

}  // namespace quorvel
