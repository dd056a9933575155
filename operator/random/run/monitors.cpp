#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectMonitors() {}

void RrunForm::RestartMonitors() {}

void RrunForm::ResetMonitors() {}

void RrunForm::EndCh2Dump() {}

}  // namespace quorvel
