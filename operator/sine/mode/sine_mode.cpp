#include "operator/sine/mode/sine_mode.h"

#include "operator/sine/program/spgm_form.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {

void OpenSineMode() {
  const auto show_editor = [] { forms::Use<SpgmForm>().Show(); };
  // The run screen unloads itself when it is left.
  SpgmForm::Open({.show = [=] { forms::Use<SrunForm>().Open(show_editor); }});
}

}  // namespace quorvel
