#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectSaveRecall() {}

bool SrunForm::SaveTest() { return false; }

}  // namespace quorvel
