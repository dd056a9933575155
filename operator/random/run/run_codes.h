#pragma once

namespace quorvel {

/// Why a run stopped.
enum class RanShutCode {
  kOrdinary,  ///< STOP, an off period, or a fault that a new start may cure.
  kTimeUp,
  kUnitLostPc,  ///< Or the PC lost the unit.
  kEngineLost,
  kEmergencyStop,
  kAccelSignal,
  kLowGain,
  kChannel1,
  kChannel2,
  kSystemAbort,
};

/// Where an engine was found gone. The number is shown, for service.
enum class LossPoint {
  kResumeEntry = 4,
  kResumeDrive = 5,
  kResumeMeasure = 6,
  kLoopTick = 9,
  kStartUp = 10,
  kWatchdog = 11,
};

/// Where an answer of the engine was missed. The number is logged, for service.
enum class MissPoint {
  kLoopTick = 7,
  kInputSetUp = 8,
  kLaunch = 9,
  kOutputSetUp = 10,
  kWatchdog = 11,
};

/// What a log line shows beside its comment.
enum class RanLogKind {
  kLevels,
  kZeroLevels,
  /// The reference in place of the control level, and the channels' levels as the meter reads them.
  kReferenceLevel,
  kDate,
  kNoLine,       ///< Only refreshes the box and the file.
  kDemandLevel,  ///< In place of the control level.
};

}  // namespace quorvel
