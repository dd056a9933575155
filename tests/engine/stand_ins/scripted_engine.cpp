// The engine with someone at its window, who opens the About box or tries to close the window when
// `$ENGINE_SCRIPT` is "about" or "close". The first box to open leaves its title and text in the
// file "box" of the application folder, and stays open for as long as the engine runs.
// With "no display" it exits as the window toolkit would, once `SineDrvR` is set.

#include <cstdlib>

#include "engine/engine_program.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"

namespace {

void WaitForTheEnd() { forms::Wait(std::chrono::hours(1)); }

void LeaveOpen(forms::Prompt& box) {
  std::ignore =
      host::ReplaceFile(host::ApplicationFolder() / "box", box.Title() + ": " + box.Text());
  WaitForTheEnd();
  box.Dismiss();
}

}  // namespace

int main(int argc, char** argv) {
  const char* script = std::getenv("ENGINE_SCRIPT");
  if (argc != 2) return 2;
  const std::string scene = script ? script : "";

  forms::Driver driver(forms::Driver::Clock::kReal);
  dravek::EngineProgram program(dravek::ParseEngineMode(argv[1]), {});

  if (scene == "no display") {
    forms::WaitUntil([] { return Stats(brantle::SineDrvR) != 0; }, std::chrono::hours(1));
    std::exit(EXIT_FAILURE);
  }
  if (scene == "about") driver.ExpectMenu("About...");
  driver.ExpectPrompt(LeaveOpen);
  if (scene == "about") driver.Click("HelpMenu");
  if (scene == "close") driver.CloseWindow();
  WaitForTheEnd();
}
