#include "operator/random/run/rrun_form.h"

namespace quorvel {

void RrunForm::ConnectDataManager() {}

}  // namespace quorvel
