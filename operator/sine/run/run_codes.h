#pragma once

#include "operator/sine/servo/state.h"

namespace quorvel {

/// Why a run ends. `ShutDown` writes the cause's line into the log, or shows its box.
enum class ShutCause {
  kStop,  ///< STOP has run its course, or a calibration has. No line.
  kTimeUp,
  kGainOff,
  kEmergencyStop,
  kUnitLostPc,
  kUnitSilent,
  kEngineLost,
  kLoopOpen,
  kForceLost,  ///< The force sensor fell silent while force limiting was on.
  kLoopProblem,
  kLowLoopGain,
};

/// A frequency arrow is three buttons in one place, of which one shows. The values index them.
enum class ArrowFace { kMove, kStopSweep, kJumpToEnd };

}  // namespace quorvel
