#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectRefresh() {}

void SrunForm::CountHalfHours() {}

void SrunForm::RefreshBuffer() {}

void SrunForm::RefreshTimer_Timer() {}

void SrunForm::EndRefresh() {}

}  // namespace quorvel
