#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectMeters() {}

void SrunForm::ZeroMeters() {}

void SrunForm::ShowOutLite() {}

void SrunForm::ShowOutputOff() {}

void SrunForm::ClearSystemAbort() {}

void SrunForm::SwitchSystemMeter(bool) {}

}  // namespace quorvel
