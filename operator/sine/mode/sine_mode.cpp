#include "operator/sine/mode/sine_mode.h"

#include "operator/sine/program/spgm_form.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {

void OpenSineMode() {
  const SrunForm::EditorLink editor{
      .show = [] { forms::Use<SpgmForm>().Show(); },
      .accepts_program = [] { return forms::Use<SpgmForm>().AcceptRecalledProgram(); }};
  // The run screen unloads itself when it is left.
  SpgmForm::Open({.show = [=] { forms::Use<SrunForm>().Open(editor); }});
}

}  // namespace quorvel
