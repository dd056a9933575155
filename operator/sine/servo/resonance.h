#pragma once

#include "operator/common/test_program.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

enum class ResonanceEvent {
  kNone,
  kClear,       ///< No resonance holds the sweep: the operator may move the frequency.
  kPeakPassed,  ///< The sweep has been stopped, and the frequency goes back.
  kAtPeak,      ///< The dwell begins; `ResPeak` is what was found.
  kDwellOver,   ///< The caller starts the sweep again.
};

/// One tick, `seconds` long, of the search on channel 2 and of the dwell at what it finds.
ResonanceEvent SearchResonance(SineLoop& loop, const ProgramSettings& settings, float seconds);

}  // namespace quorvel
