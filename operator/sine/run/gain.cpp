#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectGain() {}

void SrunForm::ConnectGainArrow(forms::Button&, Direction) {}

void SrunForm::PressGainArrow(Direction) {}

void SrunForm::StepGain(Direction) {}

void SrunForm::BeginGainRepeat(Direction) {}

void SrunForm::ServoRepeatTimer_Timer() {}

bool SrunForm::ScaleDrive(float, float) { return false; }

}  // namespace quorvel
