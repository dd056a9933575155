#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectClock() {}

void SrunForm::SrunClockTimer_Timer() {}

void SrunForm::CountFullTest(Seconds) {}

void SrunForm::RunTimers(bool) {}

void SrunForm::CompRst_Click() {}

void SrunForm::TimerReset(TimerChoice) {}

void SrunForm::ShowRemTime() {}

void SrunForm::ShowTimers() {}

void SrunForm::ShowServiceLine() {}

}  // namespace quorvel
