#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::Activate() {}

void SrunForm::ConnectScreen() {}

void SrunForm::FreshStart() {}

void SrunForm::SrunDemoBut_Click() {}

void SrunForm::SrunExitBut_Click() {}

bool SrunForm::MayLeave() { return false; }

void SrunForm::Tasktimer_Timer() {}

void SrunForm::Open(std::function<void()>) { Show(); }

}  // namespace quorvel
