/*
 * Starts the program: it prepares the application folder and the files, offers the three kinds of
 * test in the menu, and then runs the event loop.
 */
#include <cstdlib>

#include "library/operator_side.h"
#include "operator/menu/emblems.h"
#include "operator/menu/intro_form.h"
#include "operator/random/mode/random_mode.h"
#include "operator/shock/drive/equalisation_file.h"
#include "operator/shock/mode/shock_mode.h"
#include "operator/sine/mode/sine_mode.h"
#include "platform/host/paths.h"

namespace {

bool PrepareFolder() {
  // The second step runs only if this one succeeded, so the message shows the first error that
  // occurred.
  std::error_code error = host::PrepareApplicationFolder();
  // Too large to ship, and the same in every installation until its shock path is calibrated.
  if (!error) error = quorvel::AddMissingEqFiles(host::PathOf(host::Folder::kQVUtil));
  if (error) {
    forms::MsgBox({.text = "Could not prepare the application folder " +
                           host::ApplicationFolder().string() + ": " + error.message() +
                           ".\nQuorvel keeps its programs and records there. Make it writable, or "
                           "name another folder in QUORVEL_HOME.",
                   .icon = forms::Icon::kCritical});
  }
  return !error;
}

}  // namespace

int main() {
  forms::Application application("Quorvel");
  forms::SetWindowIcon(quorvel::DrawProgramIcon);
  // Comes after the application object, because a failure is shown in a message box, and before
  // the menu, so that no test opens without its folder.
  if (!PrepareFolder()) return EXIT_FAILURE;

  // Set before the menu can open a test, so messages raised there through `brantle` appear in the
  // same kind of box.
  brantle::SetMessageBox([](const std::string& text, const std::string& caption) {
    forms::MsgBox({.text = text, .title = caption});
  });

  quorvel::PrepareRandomFiles();
  auto& menu = forms::Use<quorvel::IntroForm>();
  menu.Offer(quorvel::TestKind::kRandom, quorvel::OpenRandomMode);
  menu.Offer(quorvel::TestKind::kSine, quorvel::OpenSineMode);
  menu.Offer(quorvel::TestKind::kShock, quorvel::OpenShockMode);
  menu.Show();
  application.Run();
}
