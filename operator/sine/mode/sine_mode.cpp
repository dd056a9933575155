/*
 * Opens the program editor and hands it callbacks that open and unload the run screen, which in
 * turn gets callbacks leading back to the editor.
 */
#include "operator/sine/mode/sine_mode.h"

#include "operator/sine/program/spgm_form.h"
#include "operator/sine/run/srun_form.h"

namespace quorvel {
namespace {

void UnloadRunScreen() {
  if (SrunForm* screen = forms::IfLoaded<SrunForm>()) screen->Unload();
}

}  // namespace

void OpenSineMode() {
  SrunForm::ForgetRecordFolder();
  const SrunForm::EditorLink editor{
      .show = [] { forms::Use<SpgmForm>().Show(); },
      .accepts_program = [] { return forms::Use<SpgmForm>().AcceptRecalledProgram(); }};
  // The link is captured by copy, because the callback runs after this function has returned.
  SpgmForm::Open({.show = [=] { forms::Use<SrunForm>().Open(editor); }, .unload = UnloadRunScreen});
}

}  // namespace quorvel
