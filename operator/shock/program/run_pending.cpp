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

void ShockTest::NoiseCheck(int) { NotYet("NoiseCheck"); }

void ShockTest::LoopTestPrep() { NotYet("LoopTestPrep"); }

void ShockTest::LoopCheck(int) { NotYet("LoopCheck"); }

void ShockTest::EqualizeRamp(int) { NotYet("EqualizeRamp"); }

void ShockTest::GenSeries(int) { NotYet("GenSeries"); }

// ==== end of RAMP ====

// ==== LINK ====

// ==== end of LINK ====

// ==== EVALUATION ====

void ShockTest::TargetAbortCheck() { NotYet("TargetAbortCheck"); }

void ShockTest::VsysLimitCheck() { NotYet("VsysLimitCheck"); }

void ShockTest::ShokUpBut_Click() { NotYet("ShokUpBut_Click"); }

void ShockTest::ShokDnBut_Click() { NotYet("ShokDnBut_Click"); }

void ShockTest::BacToFullBut_Click() { NotYet("BacToFullBut_Click"); }

void ShockTest::ShokLogLine() { NotYet("ShokLogLine"); }

void ShockTest::ShowPauseState() { NotYet("ShowPauseState"); }

void ShockTest::SetLogButtons(bool) { NotYet("SetLogButtons"); }

void ShockTest::ZeroMeters() { NotYet("ZeroMeters"); }

void ShockTest::CalcRcvPulse() { NotYet("CalcRcvPulse"); }

void ShockTest::DemoRcvPulse() { NotYet("DemoRcvPulse"); }

void ShockTest::PulseFault(const std::string&) { NotYet("PulseFault"); }

void ShockTest::AcelRepeat_Click() { NotYet("AcelRepeat_Click"); }

// ==== end of EVALUATION ====

// ==== GRAPHS ====

void ShockTest::ConnectGraphCommands() { NotYet("ConnectGraphCommands"); }

void ShockTest::PlotShokGph() { NotYet("PlotShokGph"); }

// ==== end of GRAPHS ====

// ==== RECORDS ====

// ==== end of RECORDS ====

}  // namespace quorvel
