#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectMeters() {}

void RrunForm::ZeroMeters() {}

void RrunForm::SwitchSystemMeter(bool) {}

void RrunForm::ClearSystemAbort() {}

}  // namespace quorvel
