#pragma once

#include <functional>
#include <memory>
#include <span>
#include <typeindex>
#include <vector>

#include "platform/forms/control.h"

namespace forms {

class Button;
class Picture;

struct FormDesign {
  std::string name;
  std::string caption;
  Twips width = 0;  ///< Of the client area.
  Twips height = 0;
  Look look;
  bool close_box = false;
  bool minimize_box = false;
};

/// A window of fixed size. A screen derives from it, holds its controls as members, lays them out
/// and connects their handlers in its constructor. Its bounds are the window's place on the screen
/// and the size of its client area; one that is never moved opens in the middle of the screen.
class Form : public Container {
 public:
  /// What the frame and the title bar are taken to add to the height of the client area.
  static constexpr Twips kTitleBarHeight = 375;

  ~Form() override;

  /// Runs Load if it has not run, and Activate unless the form is the active one already.
  void Show();
  void ShowMinimized();
  /// Show, then waits until the form is hidden or unloaded. Meanwhile no other form takes input.
  void ShowModal();
  /// Keeps the members. If it was the active form, the one active before it is activated when the
  /// running handler has ended.
  void Hide();
  /// Hides the form and silences its timers. `Use` makes a new one; this one stays in memory until
  /// every running handler has ended.
  void Unload();
  bool Unloaded() const { return unloaded_; }

  Rect Bounds() const override;
  Twips OuterHeight() const { return Height() + kTitleBarHeight; }
  void SetOuterHeight(Twips height) { SetHeight(height - kTitleBarHeight); }

  /// Takes the persistent drawing of a square picture, which need lie on no form.
  void SetIcon(const Picture& picture);

  /// While on, the form's key handlers see every key before the focused control's.
  void SetKeyPreview(bool on) { key_preview_ = on; }
  /// The button that Esc presses; null for none.
  void SetCancelButton(Button* button) { cancel_button_ = button; }
  /// The button that stops the shaker. Nothing keeps a click from it: with a box, a dialog, a menu
  /// or a list open, and in what's-this mode, its Click runs as soon as it is pressed.
  Button* StopButton() const { return stop_button_; }
  void SetStopButton(Button* button) { stop_button_ = button; }
  /// The button that Enter presses unless another button has the focus; null for none.
  void SetDefaultButton(Button* button) { default_button_ = button; }
  /// Puts these first in the tab order; the others follow in the order of the layout. A label
  /// passes its Alt key to the next control in this order.
  void SetTabOrder(const std::vector<Control*>& first);

  /// The control that has the focus, or will have it when the form is activated.
  Control* ActiveControl() const { return active_control_; }
  /// All of them, those on containers too, in tab order.
  std::span<Control* const> Controls() const { return controls_; }
  Control* Find(std::string_view name) const;

  /// The next click opens the help topic of the control under it instead of working it.
  void WhatsThisMode();

 protected:
  explicit Form(const FormDesign& design);

  /// Once, at the first use.
  virtual void Load() {}
  /// On Show, and when the operator comes back from another of the program's forms.
  virtual void Activate() {}
  /// The operator has pressed the close box.
  virtual void CloseRequested() { Unload(); }

  void Restyle() override;
  void PlaceWidget(const Rect& bounds) override;

 private:
  friend class Container;
  friend class Desktop;
  friend class InputFilter;
  friend class KeyRouter;

  using Control::SetVisible;

  void EnsureLoaded();
  void Present(bool minimized);

  std::vector<Control*> controls_;
  Control* active_control_ = nullptr;
  Button* cancel_button_ = nullptr;
  Button* stop_button_ = nullptr;
  Button* default_button_ = nullptr;
  bool close_box_;
  bool key_preview_ = false;
  bool placed_ = false;
  bool loaded_ = false;
  bool unloaded_ = false;
};

/// The form the operator is working in; null when none is shown.
Form* ActiveForm();

namespace detail {
Form* FindInstance(std::type_index type);
Form& LoadInstance(std::type_index type, std::unique_ptr<Form> form);
}  // namespace detail

/// The program's instance of a screen, or null while it is not loaded.
template <class Screen>
Screen* IfLoaded() {
  return static_cast<Screen*>(detail::FindInstance(typeid(Screen)));
}

/// The program's instance of a screen, which is made and loaded if it is not.
template <class Screen>
Screen& Use() {
  if (Screen* loaded = IfLoaded<Screen>()) return *loaded;
  return static_cast<Screen&>(detail::LoadInstance(typeid(Screen), std::make_unique<Screen>()));
}

}  // namespace forms
