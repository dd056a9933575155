#pragma once

#include "library/arrays.h"
#include "operator/shock/pulse/target.h"

// The reference that the run fires, as the program screen has made it.

namespace quorvel {

struct ReferencePulse {
  /// g, one sample every 1/44.1 ms from the frame's start. The engine link points it at the
  /// engine's target view, so the engine reads it in place.
  brantle::SharedArray TgtTS{brantle::kShockViewElements};
  /// The segments of what `TgtTS` holds (`ShokSegAmp`, `ShokSegDur`) and where they end by
  /// sample (`ShokTsLen`). All zero while it holds no pulse.
  Target made;
};

}  // namespace quorvel
