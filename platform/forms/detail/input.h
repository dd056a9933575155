#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <optional>
#include <vector>

#include "platform/forms/detail/qt.h"
#include "platform/forms/form.h"

// The operator's input is taken from the forms' windows before any widget sees it, and turned into
// the layer's events in the layer's order. Functions that return a flag tell whether the event is
// used up, or goes on to Qt.

namespace forms {

class MouseRouter {
 public:
  bool Press(Form& form, const QMouseEvent& event);
  bool Move(Form& form, const QMouseEvent& event);
  bool Release(Form& form, const QMouseEvent& event);
  bool Wheel(Form& form, const QWheelEvent& event);

  /// Whether the button that is down went down on an editor or a selector.
  bool WidgetHasPress() const { return held_ && held_->in_widget; }
  /// Ends a press whose release will not arrive: MouseUp, and no Click.
  void Abandon();
  /// Abandons a press on this form.
  void AbandonOn(const Form& form);
  /// Abandons the press because a box, a menu or a dialog is opening.
  void Interrupt();

  /// Works a stop button that the press would not reach by the usual way. `form` is the one that
  /// got the press, if any did.
  bool PressOnBarredStop(Form* form, const QMouseEvent& event);

  bool InWhatsThisMode() const { return whats_this_; }
  void SetWhatsThisMode(bool on);

 private:
  struct Held {
    ControlRef control;
    MouseEvent last;
    bool second_of_double = false;
    bool in_widget = false;
    bool slid_off = false;
  };
  struct Clicked {
    ControlRef control;
    QPointF position;
    quint64 time = 0;
  };

  static Control& ControlAt(Form& form, QPointF position);
  static MouseEvent Describe(const Control& control, const QMouseEvent& event, MouseButton button);
  static bool Inside(const Control& control, const QMouseEvent& event);
  static bool Clicks(const Control& control, MouseButton button);
  bool IsSecondOfDouble(Control& control, const QMouseEvent& event);
  bool EnterForm(Form& form, const QMouseEvent& event);
  bool PressAndFocus(Control& control, const MouseEvent& down);

  std::optional<Held> held_;
  Clicked last_press_;
  int interrupted_presses_ = 0;
  bool whats_this_ = false;
};

class KeyRouter {
 public:
  void Press(Form& form, const QKeyEvent& event);
  void Release(const QKeyEvent& event);
  /// Raises KeyUp for the keys that are down, whose release will not arrive.
  void ReleaseAll();

  /// Works a button as its key does. Tells whether it could be worked.
  static bool FocusAndOperate(Control* control);

 private:
  struct Held {
    quint32 code;
    Key key;
    ControlRef form;
    ControlRef control;
  };

  template <class Handler, class Code, class... Rest>
  static bool Offer(Form& form, Control* focused, Handler Control::*handler, Code& code,
                    Rest... rest);
  static void RaiseKeyUp(const Held& held, Modifiers modifiers);
  static bool Navigate(Form& form, Control* focused, Key key, Modifiers modifiers);
  static bool PressMnemonic(Form& form, QChar letter);
  static bool StepOption(Control* focused, bool backwards);
  bool IsRepeat(const QKeyEvent& event) const;
  static void Deliver(Control& focused, const QKeyEvent& event, Key key, char32_t character);

  std::vector<Held> held_;
  quint32 last_released_ = 0;
  quint64 last_release_time_ = 0;
};

class InputFilter : public QObject {
 public:
  InputFilter();
  ~InputFilter() override;

  static InputFilter& Get();

  /// A box, a menu or a dialog is opening, and will get the releases of whatever is held down.
  void Interrupt();
  void FormHidden(const Form& form);
  void ReleaseHeldKeys() { keys_.ReleaseAll(); }
  void EnterWhatsThisMode() { mouse_.SetWhatsThisMode(true); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  void WindowHidden(const QWindow& window);
  bool RouteBesidePopup(QEvent& event);
  bool Route(Form& form, QEvent& event);
  bool RouteKeyPress(const QKeyEvent& event);

  MouseRouter mouse_;
  KeyRouter keys_;
};

/// Opens the topic of the control, or of the nearest container that has one.
void ShowHelpFor(const Control* control);

}  // namespace forms
