#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectUnit() {}

bool SrunForm::OpenUnitPort() { return false; }

void SrunForm::CommHub(std::string_view) {}

void SrunForm::Poll(std::string_view) {}

void SrunForm::MSComm1_OnComm() {}

void SrunForm::ShowUnitStatus(const UnitStatus&) {}

void SrunForm::FollowRunInput(bool) {}

}  // namespace quorvel
