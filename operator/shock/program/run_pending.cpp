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

void ShockTest::ConnectRunSequence() { NotYet("ConnectRunSequence"); }

void ShockTest::ShokRunBut_MouseDown(const forms::MouseEvent&) { NotYet("ShokRunBut_MouseDown"); }

void ShockTest::ShokRunBut_Click() { NotYet("ShokRunBut_Click"); }

void ShockTest::ShokResetBut_MouseDown() { NotYet("ShokResetBut_MouseDown"); }

void ShockTest::ShokResetBut_Click() { NotYet("ShokResetBut_Click"); }

void ShockTest::EngineTimer_Timer() { NotYet("EngineTimer_Timer"); }

void ShockTest::AutoTimer_Timer() { NotYet("AutoTimer_Timer"); }

void ShockTest::ServoTimer_Timer() { NotYet("ServoTimer_Timer"); }

void ShockTest::FireFull(int) { NotYet("FireFull"); }

void ShockTest::ConnectRunPanel() { NotYet("ConnectRunPanel"); }

void ShockTest::ShokAlarmOnBut_Click() { NotYet("ShokAlarmOnBut_Click"); }

void ShockTest::PolarityABut_Click() { NotYet("PolarityABut_Click"); }

void ShockTest::PolarityBBut_Click() { NotYet("PolarityBBut_Click"); }

void ShockTest::ConnectEqPanel() { NotYet("ConnectEqPanel"); }

void ShockTest::EqCapBut_Click() { NotYet("EqCapBut_Click"); }

void ShockTest::EqClearBut_Click() { NotYet("EqClearBut_Click"); }

void ShockTest::EqSaveBut_Click() { NotYet("EqSaveBut_Click"); }

void ShockTest::EqCancelBut_Click() { NotYet("EqCancelBut_Click"); }

// ==== end of SEQUENCE ====

// ==== RAMP ====

void ShockTest::NoiseCheck(int) { NotYet("NoiseCheck"); }

void ShockTest::LoopTestPrep() { NotYet("LoopTestPrep"); }

void ShockTest::LoopCheck(int) { NotYet("LoopCheck"); }

void ShockTest::EqualizeRamp(int) { NotYet("EqualizeRamp"); }

void ShockTest::GenSeries(int) { NotYet("GenSeries"); }

// ==== end of RAMP ====

// ==== LINK ====

void ShockTest::ShokEngStart(EngineStart) { NotYet("ShokEngStart"); }

void ShockTest::ShokEngStop() { NotYet("ShokEngStop"); }

void ShockTest::WaitEngAck() { NotYet("WaitEngAck"); }

void ShockTest::ShokWatchDog_Timer() { NotYet("ShokWatchDog_Timer"); }

void ShockTest::ZeroRcvTS() { NotYet("ZeroRcvTS"); }

void ShockTest::PollIoBox() { NotYet("PollIoBox"); }

void ShockTest::ConnectUnitLink() { NotYet("ConnectUnitLink"); }

void ShockTest::CommTimer_Timer() { NotYet("CommTimer_Timer"); }

void ShockTest::CardClock_Timer() { NotYet("CardClock_Timer"); }

void ShockTest::MSComm1_OnComm() { NotYet("MSComm1_OnComm"); }

void ShockTest::ShokTestBut_Click() { NotYet("ShokTestBut_Click"); }

void ShockTest::ShokStopBut_Click() { NotYet("ShokStopBut_Click"); }

void ShockTest::ShokShutDown() { NotYet("ShokShutDown"); }

void ShockTest::ExtEmergStop() { NotYet("ExtEmergStop"); }

bool ShockTest::SwitchFrame() { NotYet("SwitchFrame"); }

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
