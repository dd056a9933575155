#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/driver/snapshot.h"
#include "platform/forms/forms.h"

namespace forms {

/// A message box, a pop-up menu, a dialog or a modal form, while it is open.
class Prompt {
 public:
  explicit Prompt(QWidget& window) : window_(window) {}

  std::string Title() const;
  /// A message box's text.
  std::string Text() const;
  /// The captions, without "&", of its buttons or items. An item that is disabled is put in
  /// brackets, and one that is checked starts with "* ".
  std::vector<std::string> Choices() const;

  /// Clicks the button or item of that caption (without "&") or name.
  void Choose(std::string_view choice);
  /// Types a name into a file dialog and presses Enter.
  void EnterFile(const std::filesystem::path& file);
  /// A file dialog's folder, and the name in its name box.
  std::filesystem::path Folder() const;
  std::string FileName() const;
  /// Prints to that PDF file from a print dialog.
  void PrintTo(const std::filesystem::path& pdf, int copies = 1);
  void Press(Key key);
  void Dismiss() { Press(Key::kEscape); }
  void Screenshot(const std::filesystem::path& png) const;

  enum class Kind { kBox, kMenu, kFileDialog, kPrintDialog, kForm, kOther };
  Kind GetKind() const;
  /// The modal form that this prompt is; null for a box, a menu or a dialog.
  Form* AsForm() const;
  bool Open() const;

  QWidget& Widget() const { return window_; }

 private:
  QWidget& window_;
};

/// The operator, for tests: works the real controls through real window-system events. It owns the
/// Application, so make it before any form. Each action returns when its handlers have ended, so
/// say beforehand how boxes and menus are to be answered; one that nobody expected fails the test,
/// and so does an expected one that never opens.
class Driver {
 public:
  /// On the simulated clock time passes only in waits, the program's or the test's, and at once.
  enum class Clock { kSimulated, kReal };

  explicit Driver(Clock clock = Clock::kSimulated);
  ~Driver();

  /// The control of that name on a form that is shown, the active one first. Throws if there is
  /// none of that kind.
  template <class Kind = Control>
  Kind& Find(std::string_view name) const {
    return dynamic_cast<Kind&>(FindControl(name));
  }
  /// The forms that are shown, the active one first.
  std::vector<Form*> ShownForms() const;
  /// Whether a click at that point of the control would reach it: the control is shown and nothing
  /// covers it there. `at` is as for Mouse.
  bool Reaches(const Control& control, std::optional<Point> at = {}) const;
  /// Whether the program has ended: Quit, or no form is loaded any more.
  bool Ended() const;

  /// An entry's text, or any other control's caption.
  std::string Text(std::string_view name) const;
  /// The name of the control that has the focus.
  std::string Focus() const;

  /// Where and how a mouse action happens. `at` is in twips from the control's corner; by default
  /// its middle.
  struct Mouse {
    std::optional<Point> at;
    Modifiers modifiers;
    MouseButton button = MouseButton::kLeft;
  };
  /// These fail the test when the control is hidden, or covered at that point.
  void Click(std::string_view name) { Click(name, {}); }
  void Click(std::string_view name, const Mouse& mouse);
  void DoubleClick(std::string_view name) { DoubleClick(name, {}); }
  void DoubleClick(std::string_view name, const Mouse& mouse);
  void MouseDown(std::string_view name) { MouseDown(name, {}); }
  void MouseDown(std::string_view name, const Mouse& mouse);
  /// These may lie outside the control.
  void MouseMove(std::string_view name, Point at);
  void MouseUp(std::string_view name) { MouseUp(name, {}); }
  void MouseUp(std::string_view name, const Mouse& mouse);
  /// Opens a combo box's list and clicks the item, whose blanks around it are ignored.
  void Pick(std::string_view name, std::string_view item);
  /// The same, but a list that does not open (the control is locked, or a box took the click)
  /// fails no test: it returns false.
  bool PickIfListOpens(std::string_view name, std::string_view item);

  /// Types into the active form; "\n" is Enter, "\t" is Tab and "\b" is Backspace.
  void Type(std::string_view text);
  /// Clicks into an entry, selects all and types over it.
  void TypeInto(std::string_view name, std::string_view text);
  void Press(Key key, Modifiers modifiers = {});
  void KeyDown(Key key, Modifiers modifiers = {});
  void KeyUp(Key key, Modifiers modifiers = {});
  /// Holds a key down until it has repeated, as it reaches a busy program from an X server.
  void Hold(Key key, int repeats);
  /// The close box of the active form.
  void CloseWindow();

  /// Runs `answer` inside the next prompt that opens. It must close it, and may wait first.
  void ExpectPrompt(std::function<void(Prompt&)> answer);
  void ExpectBox(std::string text_part, std::string button = "OK");
  /// With no item, the menu is dismissed.
  void ExpectMenu(std::string item = {});
  /// With no file, the dialog is cancelled.
  void ExpectFileDialog(std::filesystem::path file = {});
  /// Prints to that PDF file, which must not exist yet. With none, the dialog is cancelled.
  void ExpectPrintDialog(std::filesystem::path pdf = {}, int copies = 1);
  /// From now on a prompt that nobody expected gets this answer and fails no test.
  void AnswerOtherPrompts(std::function<void(Prompt&)> answer) {
    other_answer_ = std::move(answer);
  }

  /// What a control shows now, addressed in twips from its corner; a picture in its user scale.
  Snapshot Pixels(std::string_view name) const;
  std::string ClipboardText() const;
  /// Empty when the clipboard holds no picture. `edges` is the scale to address it in.
  Snapshot ClipboardPicture(const Rect& edges = {0, 0, 1, 1}) const;

  /// What the help window shows; empty while it is closed.
  std::string HelpText() const;
  /// Whether the open help window lies over any part of the control on the screen.
  bool HelpCovers(std::string_view name) const;
  /// Saves the active form as a PNG file.
  void Screenshot(const std::filesystem::path& png) const;

 private:
  class PromptWatcher;

  Control& FindControl(std::string_view name) const;
  void Answer(QWidget& window);

  std::optional<host::SimulatedClock> clock_;
  Application application_;
  std::deque<std::function<void(Prompt&)>> answers_;
  std::function<void(Prompt&)> other_answer_;
  std::unique_ptr<PromptWatcher> watcher_;
};

/// The text of each page of a PDF file, laid out as printed. Fails the test if there is no such
/// file.
std::vector<std::string> PdfPages(const std::filesystem::path& pdf);
/// The first page of a PDF file as printed, addressed in twips from the corner of the printable
/// area. Empty if there is no such file.
Snapshot PdfPicture(const std::filesystem::path& pdf);

}  // namespace forms
