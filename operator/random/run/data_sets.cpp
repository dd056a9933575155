#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::StoreLastStop(bool) {}

void RrunForm::ZeroLast() {}

void RrunForm::SaveLastSetup() {}

}  // namespace quorvel
