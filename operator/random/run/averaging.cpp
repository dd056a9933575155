#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectAveraging() {}

void RrunForm::HideAverageDialog() {}

}  // namespace quorvel
