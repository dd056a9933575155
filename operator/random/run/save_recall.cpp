#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectSaveRecall() {}

bool RrunForm::SaveTest() { return false; }

}  // namespace quorvel
