#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Boxes and dialogs wait for their answer. Meanwhile timers and watches run and the forms take no
// input but a click on a stop button. Neither opening nor closing one raises a focus event or
// Activate.

namespace forms {

enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class Answer { kOk, kCancel, kYes, kNo, kRetry };
enum class Icon { kNone, kInformation, kQuestion, kWarning, kCritical };

struct Message {
  std::string text;
  std::string title;  ///< By default the program's name.
  Buttons buttons = Buttons::kOk;
  Icon icon = Icon::kNone;
  std::optional<Answer> preset;  ///< The button that Enter presses; by default the first.
  int help_topic = 0;            ///< Adds a Help button, which leaves the box open.
};

/// Esc and the close box give the most cautious answer on offer: Cancel, else No, else OK.
Answer MsgBox(const Message& message);

struct FileRequest {
  std::string title;
  std::filesystem::path folder;
  std::string file_name;  ///< The name proposed.
  std::string filter;     ///< Pairs of description and pattern: "Shaker System|*.vib".
  std::string suffix;     ///< Added, after a point, to a name typed without one.
  bool confirm_overwrite = true;
};

/// The file chosen, or nothing on Cancel.
std::optional<std::filesystem::path> OpenFileDialog(const FileRequest& request);
std::optional<std::filesystem::path> SaveFileDialog(const FileRequest& request);

}  // namespace forms
