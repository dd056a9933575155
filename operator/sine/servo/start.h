#pragma once

#include "operator/sine/servo/state.h"

namespace quorvel {

/// Engages the servo for a new or a continued run at the present frequency: the level is yet to be
/// reached, no step is under way and no resonance is known.
void EngageServo(SineLoop& loop);

}  // namespace quorvel
