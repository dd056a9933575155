#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ShowData() {}

void SrunForm::MoveFrequencyLines() {}

void SrunForm::HideDots() {}

}  // namespace quorvel
