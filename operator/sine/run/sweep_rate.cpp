#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectSweepRate() {}

void SrunForm::SetSweepRate(float, bool) {}

void SrunForm::SweepCycRst_Click() {}

void SrunForm::ResetSweepCycles(bool) {}

void SrunForm::ShowSweepCycles() {}

}  // namespace quorvel
