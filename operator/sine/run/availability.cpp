#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::EnableControls() {}

void SrunForm::EnableOutputControls() {}

void SrunForm::EnableFrequencyControls() {}

void SrunForm::EnableRecordControls() {}

bool SrunForm::DriveOn() const { return false; }

bool SrunForm::MayStart() const { return false; }

}  // namespace quorvel
