// Routines of the run that are still being written. Each is removed from here when its own
// file defines it; until then it refuses to run.

#include <stdexcept>

#include "operator/shock/program/shock_test.h"

namespace quorvel {

namespace {
// Unused once every routine is built.
[[noreturn, maybe_unused]] void NotYet(const char* routine) {
  throw std::logic_error(std::string(routine) + " is not built yet");
}
}  // namespace

// ==== SEQUENCE ====

// ==== end of SEQUENCE ====

// ==== RAMP ====

// ==== end of RAMP ====

// ==== LINK ====

// ==== end of LINK ====

// ==== EVALUATION ====

// ==== end of EVALUATION ====

// ==== GRAPHS ====

// ==== end of GRAPHS ====

// ==== RECORDS ====

// ==== end of RECORDS ====

}  // namespace quorvel
