#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::SaveDataRam(int) {}

void SrunForm::ZeroLast() {}

void SrunForm::SaveLastSetup() {}

}  // namespace quorvel
