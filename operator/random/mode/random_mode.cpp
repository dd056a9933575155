/*
 * Ties the random editor and its run screen together by handing each a function that shows the
 * other, and registers the editor's check for program files.
 */
#include "operator/random/mode/random_mode.h"

#include "operator/common/program_files.h"
#include "operator/random/program/rpgm_form.h"
#include "operator/random/reference/settings.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

void ShowEditor() { forms::Use<RpgmForm>().Show(); }

void ShowRunScreen() { forms::Use<RrunForm>().Open(ShowEditor); }

void UnloadRunScreen() {
  // Does nothing when no run screen is loaded.
  if (RrunForm* screen = forms::IfLoaded<RrunForm>()) screen->Unload();
}

}  // namespace

void PrepareRandomFiles() { SetEntryCheck(TestKind::kRandom, RandomEntryFault); }

void OpenRandomMode() { RpgmForm::Open({.show = ShowRunScreen, .unload = UnloadRunScreen}); }

}  // namespace quorvel
