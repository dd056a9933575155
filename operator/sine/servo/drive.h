#pragma once

#include <optional>

#include "operator/sine/servo/plan.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

enum class LoopFault {
  kOpen,     ///< The response has vanished at level.
  kErratic,  ///< It does not follow the drive.
  kLowGain,  ///< It never came.
};

/// One tick of the servo: corrects `drive`, in counts, towards the demand, and checks the loop. A
/// fault ends the run, and leaves `drive` as it was.
std::optional<LoopFault> CorrectDrive(SineLoop& loop, const SinePlan& plan, float& drive);

/// Ends every tick that tested the level, whether or not the servo ran.
void RememberDemand(SineServo& servo);

}  // namespace quorvel
