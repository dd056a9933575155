#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operator/shock/analysis/received_pulse.h"
#include "platform/host/clock.h"

// What the run sequence keeps between one engine answer and the next. All of it is idle, zero or
// false after the screen is loaded unless a field says otherwise.

namespace quorvel {

/// What the test screen is doing.
using RunMode = ShockRunMode;

/// The stage whose routine runs a step. A step is numbered within its stage; the first step of
/// each is 1.
enum class RunStage {
  kNone,
  kNoiseCheck,
  kLoopCheck,
  kEqualizeRamp,
  kGenSeries,
  kFireFull,
  kCalPulse,  ///< The calibration pulse: evaluated and drawn, nothing more.
  kFireDone,  ///< Not dispatched: the automatic full test completes on it.
};

/// The step that the engine timer runs once the engine has answered the last request.
struct RunStep {
  RunStage stage = RunStage::kNone;
  int number = 0;

  /// The first step of the same stage, where a halted stage starts again. Other stages are kept.
  RunStep Restarted() const {
    switch (stage) {
      case RunStage::kNoiseCheck:
      case RunStage::kLoopCheck:
      case RunStage::kEqualizeRamp:
      case RunStage::kFireFull: return {stage, 1};
      default: return *this;
    }
  }

  bool operator==(const RunStep&) const = default;
};

/// +1 or -1: the direction in which the pulse or the shaker moves the table.
using Polarity = int;

/// The run's sign of a shaker: -1 for one of positive polarity, +1 for a negative one. The drive
/// correction, the measurement and the traces all take it so.
constexpr Polarity VsysPolOf(bool polarity_inverted) { return polarity_inverted ? 1 : -1; }

struct RunSide {
  RunMode mode = RunMode::kIdle;
  RunStep step;

  // Who asked for what.
  bool HaltReq = false;      ///< Halt the sequence at its next step.
  bool AutoClick = false;    ///< The automatic sequence, not the operator, clicked the run button.
  bool SkipClick = false;    ///< The Click after a Ctrl+Shift press while firing does nothing.
  bool HoldLatch = false;    ///< "Auto Test Servo Hold", latched by the operator.
  bool ServoHold = false;    ///< The drive correction keeps the present drive.
  bool CalArmed = false;     ///< A Ctrl+click at idle armed the calibration set-up.
  bool RepeatPulse = false;  ///< The fault menu repeats the last pulse instead of aborting.
  int Stops = 0;             ///< Counts Resets, so that a step that waited can tell one came.
  int Pauses = 0;            ///< Counts pauses shown, likewise: one may come inside a wait.

  // Pacing.
  float IdleSecs = 0;          ///< How long the full test has waited for the operator.
  int MisfireCnt = 0;          ///< Consecutive pulses that the engine did not receive.
  int AckTicks = 0;            ///< Engine-timer ticks since the last request.
  host::Instant LastFireTime;  ///< Of the last automatic full-test pulse.
  host::Instant SentAt;        ///< When the last full-test pulse went to the engine.
  bool AutoPulse = false;      ///< The pulse being made was started by the automatic timer.
  bool RateTold = false;       ///< The log has said that the engine cannot keep the repetition.

  // The ramp to full level.
  int RampPulseNo = 0;  ///< The present loop-check or equalisation pulse.
  int RampStep = 0;     ///< 0 after the loop check.
  float NextRef = 0;    ///< g: the reference peak of the next pulse.
  float TgtRatio = 0;   ///< The next pulse's reference over the programmed peak.
  int RefOfsSteps = 0;  ///< Reference offsets taken with U&P and &DN.

  // The loop.
  float AcNoiseFloor = 0;   ///< g, on the control signal.
  float NoiseDmax = 0;      ///< in peak to peak, of the second noise pulse.
  float LoopAvgAcc = 0;     ///< g: mean absolute control acceleration of the last loop-check pulse.
  float DrvLevel = 0;       ///< Drive counts: peak of the loop-check drive.
  float DrvPk = 0;          ///< Drive counts: peak absolute drive sample.
  float PrevDrvPk = 0;      ///< The same, of the pulse before.
  bool MaxDrvStop = false;  ///< The drive correction shut the run down at its drive limit.
  bool PulseBusy = false;   ///< A loop-check, equalisation or full-test pulse is in flight.
  /// A pulse is on its way to the engine: its transmission waits for the engine and the unit, and
  /// a timer that ticks meanwhile must not start another pulse.
  bool Sending = false;
  float TgtAvg = 0;       ///< g: the reference's level in the noise band; then its mean.
  int32_t TgtPkBin = 0;   ///< The reference spectrum's largest bin.
  float NoiseSum1 = 0;    ///< g: in the noise band, of the first noise pulse.
  float NoiseSum2 = 0;    ///< Of the second.
  int DrvSign = 1;        ///< +1 or -1: of the first loop-check drive against the reference.
  float PrevDrvPct = 0;   ///< Per cent of full scale, of the previous corrected drive.
  double PrevDrvAim = 0;  ///< The reference ratio that the previous corrected drive aimed at.

  // The full test.
  int32_t FtPulses = 0;
  int FtHr = 0;
  int FtMin = 0;              ///< 0 to 59
  int32_t FtSec = 0;          ///< 0 to 59
  host::Instant FtClockRef;   ///< From which the full-test clock counts.
  bool PulseCounted = false;  ///< The last full-test pulse was fired at full level and counted.
  bool JudgingFull = false;   ///< A full-test pulse that came back is being measured and judged.

  // The last received pulse.
  bool RcvOk = false;  ///< It is valid, or a recalled test's data is shown.
  Polarity PulsePol = 1;
  Polarity VsysPol = -1;
  float Amax1 = 0, Vmax1 = 0, Dmax1 = 0;  ///< Channel 1: g peak, in/s peak, in peak to peak.
  float Amax2 = 0, Vmax2 = 0, Dmax2 = 0;
  float AmaxC = 0, VmaxC = 0, DmaxC = 0;  ///< The control signal.
  /// in: the control displacement over the reference alone, by which the full test compares a
  /// pulse with the programmed one.
  float DrefC = 0;
  double TsEnd = 0;  ///< Last sample index of the pulse series in use.
  /// As last measured; a channel that is off keeps the reading of the last pulse it took.
  ReceivedPulse Measured;
  float PrevDmaxC = 0;  ///< in: the control displacement of the pulse before.

  // Alarms and aborts.
  bool Ch1AlmArmed = false;
  bool Ch2AlmArmed = false;
  bool AlarmOn = false;  ///< An alarm or abort holds; it drives the unit's alarm output.
  bool Ch2AlOk = false;  ///< Channel 2 came back inside its alarm band while `AlarmOn`.
  /// Samples of the last pulse outside the alarm or abort band.
  int32_t Ch1AlmCnt = 0, Ch1AbtCnt = 0, Ch2AlmCnt = 0, Ch2AbtCnt = 0, CtlAlmCnt = 0;

  // Calibration.
  /// The equalisation spectrum, kept while a calibration runs with unity equalisation.
  std::vector<float> EqBackup;
  /// Observed peak volts of the calibration pulse, as `CalInfo` keeps them for each frame.
  std::string CalPkV750, CalPkV1500;
  /// The calibration pulse in the views is the installation's file, not the built-in one: the
  /// capture measures it where that pulse stands.
  bool CalFromFile = false;
  bool EqGood = false;  ///< A good capture waits to be saved.
};

}  // namespace quorvel
