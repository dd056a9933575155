#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::PrepareServo() {}

void RrunForm::ResumeServo() {}

}  // namespace quorvel
