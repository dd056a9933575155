#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectFrequency() {}

void SrunForm::ConnectFrequencyArrow(Direction) {}

void SrunForm::ShowFreq() {}

void SrunForm::FrqAutoBut_Click() {}

void SrunForm::FrqManBut_Click() {}

void SrunForm::FrqArrow_Click(Direction, ArrowFace) {}

void SrunForm::FrqArrow_MouseDown(Direction, const forms::MouseEvent&) {}

void SrunForm::StartSweep() {}

void SrunForm::StopSweep() {}

void SrunForm::HoldDwell() {}

void SrunForm::StepByLoop() {}

void SrunForm::JumpToEnd(Direction) {}

void SrunForm::Face(Direction) {}

void SrunForm::SweepReverse() {}

void SrunForm::SweepRepeatTimer_Timer() {}

}  // namespace quorvel
