#pragma once

#include "operator/common/test_program.h"
#include "operator/sine/servo/state.h"

namespace quorvel {

enum class ResonanceEvent {
  kNone,
  kAtPeak,     ///< The dwell begins; `ResPeak` is what was found.
  kDwellOver,  ///< The caller starts the sweep again.
};

/// One tick, `seconds` long, of the search on channel 2 and of the dwell at what it finds. Past a
/// peak it stops the sweep, and moves the frequency itself.
ResonanceEvent SearchResonance(SineLoop& loop, const ProgramSettings& settings, float seconds);

}  // namespace quorvel
