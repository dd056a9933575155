#pragma once

#include <QElapsedTimer>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/forms/detail/qt.h"
#include "platform/forms/form.h"

namespace forms {

/// Knows the program's forms, which of them is active and which control has the focus. This is the
/// truth that the screens see; Qt and the window manager are made to follow it.
class Desktop {
 public:
  Desktop();
  ~Desktop();

  static Desktop& Get();

  void Quit();
  bool Quitting() const { return quitting_; }

  void Register(Form& form) { forms_.push_back(&form); }
  void Unregister(Form& form);
  /// The most recently active first.
  const std::vector<Form*>& Forms() const { return forms_; }
  bool AnyFormLoaded() const;

  Form* FindInstance(std::type_index type) const;
  Form& LoadInstance(std::type_index type, std::unique_ptr<Form> form);
  void DestroyUnloadedForms();

  Form* Active() const { return active_; }
  Control* Focused() const { return focused_.Get(); }
  void FormShown(Form& form);
  void FormHidden(Form& form);
  /// The operator has clicked into this form.
  void OperatorEntered(Form& form);
  /// The window system has given the keyboard to this form, or with null to something else.
  void KeyboardMoved(Form* form);

  /// LostFocus, then GotFocus.
  void MoveFocus(Control& target, bool by_tab);
  /// Finds an active form if there is none, and a control for the focus if none can keep it.
  void Settle();
  /// The next tab stop of the form after `from`, round the end; with null, the first.
  static Control* NextTabStop(const Form& form, const Control* from, bool backwards = false);

  /// A modal form, a box, a menu or a dialog locks the other forms only while it is shown: the call
  /// that opened it may return much later, when a timer's handler inside it has done waiting.
  void BeginModal(QWidget& window);
  void EndModal();
  bool TakesInput(const Form& form) const;
  /// To the box or dialog that is open, or else to the active form.
  void HandKeyboardBack();

 private:
  void Activate(Form& form);
  void DropFocus();
  QWidget* ShownModal() const;

  std::vector<Form*> forms_;
  std::multimap<std::type_index, std::unique_ptr<Form>> instances_;
  std::vector<QWidget*> modals_;
  Form* active_ = nullptr;
  ControlRef focused_;
  /// Since the layer last showed, hid or raised a window.
  QElapsedTimer since_rearranged_;
  bool keyboard_arrived_ = false;
  bool quitting_ = false;
};

/// Shows a box, a menu or a dialog, and waits until it has closed.
void RunModal(QWidget& window);

/// What a box or a dialog should stand in front of; null when no form is shown.
QWidget* DialogParent();

}  // namespace forms
