#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectLoop() {}

void RrunForm::ZeroIn() {}

}  // namespace quorvel
