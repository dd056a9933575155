#pragma once

#include <optional>

#include "operator/common/run_state.h"
#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// The phase machine: the way from silence to the full test, one servo cycle at a time.

namespace quorvel {

enum class Stage {
  kNoiseTest,  ///< The caller starts the output, silent.
  kLoopTest,   ///< The caller makes the first drive and turns the volume up.
  kRampToPretest,
  kPretestEqualise,
  kPretestAdjust,
  kPretestHold,
  kRampToFullTest,
  kFullTest,
};

enum class ServoFault {
  kHighNoise,
  kLowServoGain,      ///< The loop test got no response.
  kLowLoopGain,       ///< The pretest level is out of reach.
  kSignalLost,        ///< The signal fell below what the drive must give: a sensor is lost.
  kAccelSignal,       ///< The signal is beyond belief.
  kNeverHeard,        ///< The input has not shown the last step for far longer than it takes.
  kLowAmplifierGain,  ///< Equalising took all the drive there is.
  kFullLevelOutOfReach,
};

/// What one cycle asks of the caller.
struct PhaseStep {
  /// The test must stop, and nothing else here counts.
  std::optional<ServoFault> fault;

  std::optional<Stage> stage;            ///< Begins, or is to be announced again.
  std::optional<double> pretest_target;  ///< g rms
  bool progress = false;                 ///< The stage has gone on for another cycle.
  bool restart_averages = false;         ///< Those of the channel monitors.
  bool full_level_pass = false;          ///< One was made.
  bool hold_due = false;                 ///< The hold that the operator armed.
  bool dynamic_range_spent = false;      ///< The pretest does not converge: ask the operator.
  bool hand_over = true;                 ///< The drive goes to the engine.
  /// False while the cycle only waits to hear the last step: it does not count towards the limits.
  bool counted = true;
};

/// What was measured for this cycle, beyond what `ServoState` holds.
struct CycleInput {
  double raw_displacement = 0;  ///< Inches peak to peak.
  double force = 0;             ///< lbf rms, under force limiting.
  bool simulated = false;       ///< The ramp to the pretest may then take as long as it needs.
  /// The number that this cycle's drive goes to the engine with. Set `ServoState::HeardDrive`, and
  /// remember each table in `ServoState::HandedOver`, as the engine's numbers say.
  float next_drive = 0;
};

/// Before the noise test of a new run.
void PrepareForStart(ServoState& servo);

/// Takes a run up again on the drive it had, after a delay. Returns the phase to go on in: a full
/// test has to prove its spectrum anew.
RandomPhase PrepareForResume(ServoState& servo, RandomPhase stopped_in);

enum class ResumeDelay {
  kWaiting,  ///< The input does not show the drive yet: skip this cycle.
  kEnding,
  kOver,
};

/// Begins a cycle.
ResumeDelay CountResumeDelay(ServoState& servo);

/// Does the work of the present phase on `drive`, and moves `phase` on when it is done. For a
/// running servo that is not held, after `AverageControl`.
PhaseStep StepPhase(RandomPhase& phase, ServoState& servo, Lines drive, const TestPlan& plan,
                    const CycleInput& input);

/// Counts the cycle, unless the servo is held or the cycle was not `counted`.
void EndCycle(ServoState& servo, bool counted = true);

/// After `dynamic_range_spent`: another round of ramp and equalisation.
void RetryPretest(ServoState& servo);

/// After `dynamic_range_spent`: the pretest counts as reached.
void AcceptPretest(ServoState& servo);

}  // namespace quorvel
