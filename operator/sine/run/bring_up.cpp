#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectBringUp() {}

void SrunForm::BeginBringUp() {}

void SrunForm::CommTimer_Timer() {}

void SrunForm::EnterMixerStep(BringUp) {}

void SrunForm::Ready() {}

}  // namespace quorvel
