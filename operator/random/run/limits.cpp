#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectLimits() {}

void RrunForm::AlmLiteEna() {}

}  // namespace quorvel
