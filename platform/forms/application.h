#pragma once

#include <memory>
#include <string>

#include "platform/forms/types.h"

namespace forms {

/// Must exist, once, before any form, control or timer, and outlive them. The whole layer belongs
/// to the thread that made it.
class Application {
 public:
  /// `name` titles the boxes that bring no title of their own. Without a display this says so on
  /// standard error and ends the process.
  explicit Application(const std::string& name);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Handles events until Quit, or until no form is loaded any more.
  void Run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

/// Ends Run. On the way out every wait gives up, and every box, menu and dialog is cancelled.
void Quit();

/// The icon of all the program's windows.
void SetWindowIcon(const Drawing& icon);

void Beep();

}  // namespace forms
