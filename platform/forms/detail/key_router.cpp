#include <QApplication>
#include <algorithm>
#include <utility>

#include "platform/forms/buttons.h"
#include "platform/forms/decorations.h"
#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/input.h"

namespace forms {
namespace {

char32_t CharacterOf(const QKeyEvent& event) {
  const Key key = KeyFromQt(event.key());
  if (key == Key::kEnter) return kEnterCharacter;
  if (key == Key::kBackspace) return kBackspaceCharacter;
  if (key == Key::kDelete || event.text().isEmpty()) return kNoCharacter;
  return event.text().toUcs4().front();
}

/// Tells the key itself: a "+" comes up as "=" if Shift is let go first.
quint32 CodeOf(const QKeyEvent& event) {
  return event.nativeScanCode() != 0 ? event.nativeScanCode() : event.key();
}

bool HasMnemonic(const Control& control, QChar letter) {
  const auto* label = dynamic_cast<const Label*>(&control);
  return (!label || label->UsesMnemonic()) && MnemonicOf(control.Caption()) == letter;
}

/// Where the Alt key of a label or a frame leads.
Control* MnemonicTarget(const Form& form, const Control& caption) {
  for (Control *first = Desktop::NextTabStop(form, nullptr), *stop = first; stop;) {
    if (caption.Widget()->isAncestorOf(stop->Widget())) return stop;
    if ((stop = Desktop::NextTabStop(form, stop)) == first) break;
  }
  return Desktop::NextTabStop(form, &caption);
}

}  // namespace

/// Lets the form, then the focused control, see a key or a character. Tells whether it is left.
template <class Handler, class Code, class... Rest>
bool KeyRouter::Offer(Form& form, Control* focused, Handler Control::*handler, Code& code,
                      Rest... rest) {
  if (form.key_preview_ || !focused) Raise(form.*handler, code, rest...);
  if (focused && code != Code{}) Raise(focused->*handler, code, rest...);
  return code != Code{};
}

// X repeats a key as a release and a press of the same instant. Qt misses that whenever it reads
// the release before the press has arrived.
bool KeyRouter::IsRepeat(const QKeyEvent& event) const {
  return event.isAutoRepeat() || (event.nativeScanCode() != 0 && CodeOf(event) == last_released_ &&
                                  event.timestamp() == last_release_time_);
}

void KeyRouter::Press(Form& form, const QKeyEvent& event) {
  Control* focused = Desktop::Get().Focused();
  const Modifiers modifiers = FromQt(event.modifiers());
  Key key = KeyFromQt(event.key());
  const bool repeated = IsRepeat(event);
  if (std::ranges::find(held_, CodeOf(event), &Held::code) == held_.end()) {
    held_.push_back({CodeOf(event), key, &form, focused});
  }

  // One handler from here on, so that the key reaches the control it was meant for even when a
  // key handler asks for a focus move.
  bool navigates = false;
  Dispatch([&] {
    if (!Offer(form, focused, &Control::OnKeyDown, key, modifiers)) return;
    const bool on_button = focused && focused->role_ == Control::Role::kButton;
    const bool arrow = key >= Key::kLeft && key <= Key::kDown;
    navigates = key == Key::kTab || key == Key::kF1 ||
                (key == Key::kEscape && form.cancel_button_) ||
                (modifiers.alt && !modifiers.ctrl && key < Key::kOther) || (arrow && on_button);
    if (navigates) return;

    char32_t character = key == KeyFromQt(event.key()) ? CharacterOf(event) : kNoCharacter;
    if (character && !Offer(form, focused, &Control::OnKeyPress, character)) return;
    navigates = (character == kEnterCharacter && !(focused && focused->WantsEnter())) ||
                (character == U' ' && on_button);
    if (navigates) {
      key = character == U' ' ? Key::kSpace : Key::kEnter;
    } else if (focused && focused->Native() && focused->Usable()) {
      Deliver(*focused, event, key, character);
    }
  });

  // A key that is held down presses a button once.
  if (navigates && (!repeated || key == Key::kTab) && Desktop::Get().Active() == &form) {
    Navigate(form, focused, key, modifiers);
  }
}

void KeyRouter::Deliver(Control& focused, const QKeyEvent& event, Key key, char32_t character) {
  const bool as_typed = key == KeyFromQt(event.key()) && character == CharacterOf(event);
  const int replacement = character ? Qt::Key_unknown : ToQt(key);
  QKeyEvent delivered(QEvent::KeyPress, as_typed ? event.key() : replacement, event.modifiers(),
                      as_typed ? event.text() : QString::fromUcs4(&character, character ? 1 : 0));
  QCoreApplication::sendEvent(focused.Widget(), &delivered);
}

bool KeyRouter::Navigate(Form& form, Control* focused, Key key, Modifiers modifiers) {
  switch (key) {
    case Key::kTab:
      if (Control* next = Desktop::NextTabStop(form, focused, modifiers.shift)) {
        RequestFocus(*next, true);
      }
      return true;
    case Key::kF1: ShowHelpFor(focused ? focused : &form); return true;
    case Key::kEscape: return FocusAndOperate(form.cancel_button_);
    case Key::kSpace: return !modifiers.alt && FocusAndOperate(focused);
    case Key::kEnter:
      return FocusAndOperate(dynamic_cast<Button*>(focused) ? focused : form.default_button_);
    case Key::kLeft:
    case Key::kUp: return StepOption(focused, true);
    case Key::kRight:
    case Key::kDown: return StepOption(focused, false);
    default: return PressMnemonic(form, QChar(static_cast<int>(key)));
  }
}

bool KeyRouter::FocusAndOperate(Control* control) {
  if (!control || !control->Usable()) return false;
  control->SetFocus();
  if (control->Usable()) Dispatch([&] { control->Operate(); });
  return true;
}

bool KeyRouter::StepOption(Control* focused, bool backwards) {
  const auto* option = dynamic_cast<OptionButton*>(focused);
  if (!option) return false;
  std::vector<OptionButton*> group = option->Group();
  if (backwards) std::ranges::reverse(group);
  std::rotate(group.begin(), std::ranges::find(group, option) + 1, group.end());
  return std::ranges::any_of(group, FocusAndOperate);
}

// A letter that a button and a label share goes to the button. Buttons that share one take turns.
bool KeyRouter::PressMnemonic(Form& form, QChar letter) {
  std::vector<Control*> order = form.controls_;
  if (const auto at = std::ranges::find(order, form.active_control_); at != order.end()) {
    std::rotate(order.begin(), at + 1, order.end());
  }
  Control* caption = nullptr;
  for (Control* control : order) {
    if (!control->Usable() || !HasMnemonic(*control, letter)) continue;
    if (control->role_ == Control::Role::kButton) return FocusAndOperate(control);
    if (!caption) caption = control;
  }
  if (!caption) return false;
  if (Control* target = caption->Focusable() ? caption : MnemonicTarget(form, *caption)) {
    RequestFocus(*target, true);
  }
  return true;
}

void KeyRouter::Release(const QKeyEvent& event) {
  last_released_ = CodeOf(event);
  last_release_time_ = event.timestamp();
  const auto found = std::ranges::find(held_, CodeOf(event), &Held::code);
  if (found == held_.end() || event.isAutoRepeat()) return;
  const Held held = *found;
  held_.erase(found);
  RaiseKeyUp(held, FromQt(event.modifiers()));
}

void KeyRouter::ReleaseAll() {
  for (const Held& held : std::exchange(held_, {})) RaiseKeyUp(held, {});
}

// KeyUp goes where KeyDown went, wherever the focus is by now.
void KeyRouter::RaiseKeyUp(const Held& held, Modifiers modifiers) {
  Key key = held.key;
  if (auto* form = static_cast<Form*>(held.form.Get())) {
    Offer(*form, held.control.Get(), &Control::OnKeyUp, key, modifiers);
  }
}

}  // namespace forms
