#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectDataManager() {}

}  // namespace quorvel
