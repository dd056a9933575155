#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectRunControls() {}

void SrunForm::SrunServoOnBut_Click() {}

void SrunForm::SrunServoCntBut_Click() {}

void SrunForm::StartByHand() {}

bool SrunForm::PrinterAtRest() { return false; }

void SrunForm::BeginRun() {}

void SrunForm::SelectServo(bool) {}

void SrunForm::SrunStopBut_Click() {}

void SrunForm::ShowGainLamp() {}

}  // namespace quorvel
