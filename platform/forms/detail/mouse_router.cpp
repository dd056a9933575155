/*
 * Turns a form window's mouse events into the layer's MouseDown, MouseMove, MouseUp, Click and
 * DblClick, with the focus moves between them. A press lives in held_ from Press until Release or
 * Abandon empties it. Handlers may wait or open a box, so other events can come through here
 * before a Raise or SetFocus returns. That is why held_ is looked at again after such calls: if it
 * is empty, the press has ended meanwhile.
 */
#include <QApplication>
#include <QStyleHints>
#include <utility>

#include "platform/forms/buttons.h"
#include "platform/forms/decorations.h"
#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/input.h"
#include "platform/forms/ranges.h"

namespace forms {
namespace {

/// How far, in pixels, the second press of a double click may lie from the first.
constexpr int kDoubleClickReach = 6;

// Further buttons become kNone, which Press swallows and which matches no held press in Release.
MouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return MouseButton::kLeft;
    case Qt::RightButton: return MouseButton::kRight;
    case Qt::MiddleButton: return MouseButton::kMiddle;
    default: return MouseButton::kNone;
  }
}

// Such a label lets the mouse through to its container. A single mouse handler is enough to make
// it a target of its own.
bool IsPlainLabel(const Control& control) {
  return dynamic_cast<const Label*>(&control) && !control.OnClick && !control.OnDblClick &&
         !control.OnMouseDown && !control.OnMouseUp && !control.OnMouseMove;
}

bool IsStopButton(Control* control) {
  return control && control->Owner() && control->Owner()->StopButton() == control;
}

// The event's position counts from its window, so the control must be in that same window. Move
// and Release compare the owner with the form first.
QPointF PositionIn(const Control& control, const QMouseEvent& event) {
  QWidget* widget = control.Widget();
  return widget->mapFrom(widget->window(), event.position());
}

}  // namespace

Control& MouseRouter::ControlAt(Form& form, QPointF position) {
  Control* control = ControlOf(form.Widget()->childAt(position.toPoint()));
  if (control && IsPlainLabel(*control)) control = control->Parent();
  return control ? *control : form;
}

MouseEvent MouseRouter::Describe(const Control& control, const QMouseEvent& event,
                                 MouseButton button) {
  return {button, FromQt(event.modifiers()),
          control.ToUserScale(ToTwips(PositionIn(control, event)))};
}

bool MouseRouter::Inside(const Control& control, const QMouseEvent& event) {
  return control.Widget()->rect().contains(PositionIn(control, event).toPoint());
}

// A right click on a decoration is a Click; on a button it gives MouseDown and MouseUp alone.
// Selectors get none from either.
bool MouseRouter::Clicks(const Control& control, MouseButton button) {
  if (!control.Usable() || control.role_ == Control::Role::kSelector) return false;
  return button == MouseButton::kLeft || control.role_ == Control::Role::kDecoration;
}

bool MouseRouter::IsSecondOfDouble(Control& control, const QMouseEvent& event) {
  // Each press asked about becomes the first of a possible next pair, whatever the answer.
  const Clicked first = std::exchange(last_press_, {&control, event.position(), event.timestamp()});
  const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  // The button that takes the place of the one just clicked was not aimed at, and may be Start.
  Control* pressed = first.control.Get();
  const bool replaced = pressed && !pressed->Visible() && pressed->Owner() == control.Owner() &&
                        control.role_ == Control::Role::kButton && !IsStopButton(&control);
  // Across and down are added up: 4 and 2 pixels make 6 and still count, 4 and 3 do not.
  if (!(replaced || (control.OnDblClick && pressed == &control)) ||
      event.timestamp() - first.time > interval ||
      (event.position() - first.position).manhattanLength() > kDoubleClickReach) {
    return false;
  }
  // A third quick press starts afresh, so four in a row give single, double, single, double.
  last_press_ = {};
  return true;
}

bool MouseRouter::Press(Form& form, const QMouseEvent& event) {
  const MouseButton button = ButtonOf(event.button());
  // A second button is ignored while one is down. The same button again means that its release was
  // lost, so the old press is abandoned first.
  if (button == MouseButton::kNone || (held_ && held_->last.button != button)) return true;
  Abandon();

  if (whats_this_) {
    SetWhatsThisMode(false);
    ShowHelpFor(ControlOf(form.Widget()->childAt(event.position().toPoint())));
    return true;
  }

  if (!EnterForm(form, event)) return true;
  Control& control = ControlAt(form, event.position());
  if (!control.Usable()) return true;

  const MouseEvent down = Describe(control, event, button);
  if (IsSecondOfDouble(control, event)) {
    // The second press raises no MouseDown, and its release raises MouseUp without a Click.
    held_ = Held{&control, down, true};
    Raise(control.OnDblClick);
    return true;
  }
  return PressAndFocus(control, down);
}

/// Activates the form, and tells whether the press is still on after that.
bool MouseRouter::EnterForm(Form& form, const QMouseEvent& event) {
  const MouseButton button = ButtonOf(event.button());
  const ControlRef aimed_at = &ControlAt(form, event.position());
  // Stands for the press while the form is entered, with no control yet. If a handler waits, a
  // release or an opening box empties it, and a newer press puts its own control there.
  held_ = Held{nullptr, {button}};
  Desktop::Get().OperatorEntered(form);
  if (held_) {
    const bool pressed_anew = held_->control.Get() != nullptr;
    if (!pressed_anew) held_.reset();
    return !pressed_anew;
  }

  // LostFocus or Activate has waited, or opened a box, and the release has gone by.
  Control& control = ControlAt(form, event.position());
  // The handlers may have moved or hidden things, so the button is worked only if it is still what
  // lies under the press.
  if (&control == aimed_at.Get() && control.role_ == Control::Role::kButton &&
      Clicks(control, button)) {
    KeyRouter::FocusAndOperate(&control);
  }
  return false;
}

bool MouseRouter::PressAndFocus(Control& control, const MouseEvent& down) {
  const bool left = down.button == MouseButton::kLeft;
  held_ = Held{&control, down};
  control.ShowPressed(left);
  Raise(control.OnMouseDown, down);
  if (!held_) return true;

  // Must be asked before SetFocus: a click that only brings the focus is kept from the editor,
  // unless it wants such presses.
  const bool had_focus = control.HasFocus();
  // A release during a wait also empties held_, but has worked the button already. Only a changed
  // count tells that a box took the press, and keeps the button from being worked twice.
  const int interrupted_before = interrupted_presses_;
  if (left || control.role_ == Control::Role::kButton) control.SetFocus();
  if (!held_) {
    // The check of the entry that was left has opened a box, which took the release. The operator
    // did click, though; a stop button has had its Click already.
    const bool by_box = interrupted_presses_ != interrupted_before && !IsStopButton(&control);
    if (by_box && control.role_ == Control::Role::kButton && Clicks(control, down.button)) {
      Dispatch([&] { control.Operate(); });
    }
    return true;
  }

  // The other buttons would paste into an entry behind the back of its key handlers.
  held_->in_widget = left && control.Native() && (had_focus || control.WantsFocusingPress());
  return !held_->in_widget;
}

bool MouseRouter::Move(Form& form, const QMouseEvent& event) {
  // No button is down any more, so the release went elsewhere.
  if (held_ && event.buttons() == Qt::NoButton) Abandon();
  if (!held_) {
    Control& control = ControlAt(form, event.position());
    if (control.Usable()) Raise(control.OnMouseMove, Describe(control, event, MouseButton::kNone));
    return false;
  }

  Control* control = held_->control.Get();
  if (!control || control->Owner() != &form) return true;
  // Kept up to date because Abandon has no event of its own and reports MouseUp from here.
  const MouseEvent move = held_->last = Describe(*control, event, held_->last.button);
  const bool inside = Inside(*control, event);
  held_->slid_off = !inside;
  control->ShowPressed(move.button == MouseButton::kLeft && inside);
  Raise(control->OnMouseMove, move);
  return !WidgetHasPress();
}

bool MouseRouter::Release(Form& form, const QMouseEvent& event) {
  if (!held_ || held_->last.button != ButtonOf(event.button())) return true;
  Control* control = held_->control.Get();
  if (!control || control->Owner() != &form) {
    Abandon();
    return true;
  }

  // Emptied before the handlers run, so that a box opened by MouseUp finds no press to interrupt.
  const Held held = *std::exchange(held_, std::nullopt);
  const bool inside = Inside(*control, event);
  control->ShowPressed(false);
  Raise(control->OnMouseUp, Describe(*control, event, held.last.button));
  // Asked after MouseUp, so a handler that disables the control also prevents the Click.
  if (inside && !held.second_of_double && Clicks(*control, held.last.button)) {
    Dispatch([&] { control->Operate(); });
  }
  return !held.in_widget;
}

void MouseRouter::Abandon() {
  const std::optional<Held> held = std::exchange(held_, std::nullopt);
  Control* control = held ? held->control.Get() : nullptr;
  if (!control) return;
  control->ShowPressed(false);
  if (held->in_widget && dynamic_cast<RangeControl*>(control)) {
    // Its arrow would go on repeating.
    QMouseEvent release(QEvent::MouseButtonRelease, {}, {}, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(control->Widget(), &release);
  }
  Raise(control->OnMouseUp, held->last);
}

void MouseRouter::AbandonOn(const Form& form) {
  Control* control = held_ ? held_->control.Get() : nullptr;
  if (control && control->Owner() == &form) Abandon();
}

void MouseRouter::Interrupt() {
  SetWhatsThisMode(false);
  if (!held_) return;
  ++interrupted_presses_;
  Control* control = held_->control.Get();
  // Worked out before Abandon empties held_. The stop button's release would go to the box, so its
  // Click comes now, unless the pointer has slid off.
  const bool stops =
      IsStopButton(control) && !held_->slid_off && Clicks(*control, held_->last.button);
  Abandon();
  if (stops) Dispatch([&] { control->Operate(); });
}

bool MouseRouter::PressOnBarredStop(Form* form, const QMouseEvent& event) {
  Control* control = nullptr;
  // With a popup open, the press may have been sent to the popup's window, so the control is
  // looked up by screen position.
  if (QApplication::activePopupWidget()) {
    control = ControlOf(QApplication::widgetAt(event.globalPosition().toPoint()));
  } else if (form && (whats_this_ || !Desktop::Get().TakesInput(*form))) {
    control = &ControlAt(*form, event.position());
  }
  if (!IsStopButton(control) || !Clicks(*control, ButtonOf(event.button()))) return false;

  SetWhatsThisMode(false);
  while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
  // Works on the press itself; held_ is not set, so the release that follows does nothing more.
  Dispatch([&] { control->Operate(); });
  return true;
}

// A wheel turned in passing must not change a setting.
bool MouseRouter::Wheel(Form& form, const QWheelEvent& event) {
  Control& control = ControlAt(form, event.position());
  if (control.role_ != Control::Role::kSelector) return false;
  // A scroll bar may take the focus from the wheel; other selectors must have it already.
  if (dynamic_cast<ScrollBar*>(&control)) control.SetFocus();
  return !control.HasFocus();
}

void MouseRouter::SetWhatsThisMode(bool on) {
  // Qt stacks override cursors, so each one set needs exactly one restore. Callers may switch the
  // mode off without asking whether it is on.
  if (std::exchange(whats_this_, on) == on) return;
  on ? QGuiApplication::setOverrideCursor(Qt::WhatsThisCursor)
     : QGuiApplication::restoreOverrideCursor();
}

}  // namespace forms
