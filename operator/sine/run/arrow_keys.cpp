#include "operator/sine/run/srun_form.h"

namespace quorvel {

void SrunForm::ConnectArrowKeys() {}

void SrunForm::SwitchArrowKeys(bool) {}

void SrunForm::ArrowsCatchKeys_KeyDown(forms::Key, forms::Modifiers) {}

void SrunForm::GainKey(Direction) {}

}  // namespace quorvel
