// Routines of the run that are still being written. Each is removed from here when its own
// file defines it; until then it refuses to run.

#include <stdexcept>

#include "operator/shock/program/shock_test.h"

namespace quorvel {

namespace {
[[noreturn]] void NotYet(const char* routine) {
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

void ShockTest::ConnectTestLog() { NotYet("ConnectTestLog"); }

void ShockTest::ShokTstAnoBut_Click() { NotYet("ShokTstAnoBut_Click"); }

void ShockTest::SaveLastShok() { NotYet("SaveLastShok"); }

// ==== end of RECORDS ====

}  // namespace quorvel
