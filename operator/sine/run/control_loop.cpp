#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectLoop() {}

void SrunForm::StartLoop() {}

void SrunForm::SineClock_Timer() {}

bool SrunForm::ReadOutsDue() const { return false; }

}  // namespace quorvel
