#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectCalibration() {}

void SrunForm::LoadCompensation() {}

void SrunForm::ShowCalPanel() {}

}  // namespace quorvel
