#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/forms/types.h"

class QWidget;

namespace forms {

class Container;
class Form;

/// What is left out takes the default of the control's kind; the font is the container's.
struct Look {
  std::optional<Font> font;
  std::optional<Color> fore;
  std::optional<Color> back;
  std::optional<Align> align;
  std::optional<Border> border;
};

/// How a control starts out; combine with `|`.
enum Trait : unsigned { kPlain = 0, kHidden = 1, kDisabled = 2, kNoTabStop = 4, kLocked = 8 };

/// Anything that lies on a form. Texts are UTF-8, and every property reads back exactly as set.
class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }

  /// In twips from the container's corner.
  virtual Rect Bounds() const { return bounds_; }
  void SetBounds(const Rect& bounds);
  Twips Left() const { return Bounds().left; }
  Twips Top() const { return Bounds().top; }
  Twips Width() const { return Bounds().width; }
  Twips Height() const { return Bounds().height; }
  void Move(Twips left, Twips top) { SetBounds({left, top, Width(), Height()}); }
  void Resize(Twips width, Twips height) { SetBounds({Left(), Top(), width, height}); }
  void SetLeft(Twips left) { Move(left, Top()); }
  void SetTop(Twips top) { Move(Left(), top); }
  void SetHeight(Twips height) { Resize(Width(), height); }
  void BringToFront();

  /// "&" marks the letter that works the control with Alt, and "&&" shows one "&". Controls that
  /// show no caption (entries, bars, pictures) give it to screen readers as their name.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string_view caption);

  /// The control's own switches, whatever its container's are.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  Color ForeColor() const { return fore_; }
  void SetForeColor(Color color);
  Color BackColor() const { return back_; }
  void SetBackColor(Color color);
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& font);
  void SetFontSize(double points);
  void SetFontBold(bool bold);
  Align Alignment() const { return align_; }
  Border BorderStyle() const { return border_; }

  void SetMousePointer(Pointer pointer);
  const std::string& ToolTip() const { return tool_tip_; }
  void SetToolTip(std::string_view tip);
  /// The topic that what's-this mode and F1 open; 0 for its container's.
  int HelpTopic() const { return help_topic_; }
  void SetHelpTopic(int topic) { help_topic_ = topic; }

  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }
  bool HasFocus() const;
  /// Takes effect when the running handler has ended. A control that is hidden or disabled by then
  /// is passed over; one on an inactive form gets the focus when its form is next activated.
  void SetFocus();

  std::function<void()> OnClick;
  /// Without this handler a double click is two clicks.
  std::function<void()> OnDblClick;
  std::function<void()> OnGotFocus;
  std::function<void()> OnLostFocus;
  /// Every MouseDown is followed by its MouseUp, at the latest when a box or menu opens.
  std::function<void(const MouseEvent&)> OnMouseDown;
  std::function<void(const MouseEvent&)> OnMouseMove;
  std::function<void(const MouseEvent&)> OnMouseUp;
  /// A key that is held gets its KeyUp at the latest when its window loses the keyboard.
  std::function<void(Key&, Modifiers)> OnKeyDown;
  std::function<void(Key&, Modifiers)> OnKeyUp;
  std::function<void(char32_t&)> OnKeyPress;

  /// For the layer's own use.
  QWidget* Widget() const { return widget_; }
  Container* Parent() const { return parent_; }
  Form* Owner();

 protected:
  /// How the layer routes the operator's input to a kind of control.
  enum class Role {
    kDecoration,  ///< Takes no focus.
    kButton,      ///< Takes the focus; the layer works it.
    kEditor,      ///< Takes the focus; its widget gets the mouse and the keys.
    kSelector,    ///< Like an editor, but only its widget knows what a click is.
  };

  /// Takes over `widget`.
  Control(QWidget* widget, Role role, const Look& defaults);

  /// Brings the widget in line with the caption, the colours and the font.
  virtual void Restyle();
  virtual void PlaceWidget(const Rect& bounds);
  virtual void ApplyTraits(unsigned traits);
  /// What a mouse handler is told of a point given in twips from the corner.
  virtual Point ToUserScale(Point twips) const { return twips; }

  /// The operator has clicked it, or pressed its key.
  virtual void Operate();
  virtual void ShowPressed(bool /*pressed*/) {}
  /// The widget's side of a focus move, before GotFocus and before LostFocus.
  virtual void Enter(bool /*by_tab*/) {}
  virtual void Leave() {}
  virtual bool InTabOrder() const { return tab_stop_; }
  /// Whether a press that has just moved the focus should still reach the widget.
  virtual bool WantsFocusingPress() const { return true; }
  /// Whether Enter belongs to the widget rather than to the form.
  virtual bool WantsEnter() const { return false; }

  /// Visible and enabled, and so are its containers.
  bool Usable() const;

 private:
  friend class Container;
  friend class Desktop;
  friend class Form;
  friend class KeyRouter;
  friend class MouseRouter;

  bool Focusable() const { return role_ != Role::kDecoration && Usable(); }
  bool Native() const { return role_ == Role::kEditor || role_ == Role::kSelector; }
  void ApplyLook(const Look& look);
  template <class T>
  void Restyled(T& property, const T& value);

  QWidget* widget_;
  Role role_;
  Container* parent_ = nullptr;
  std::string name_;
  std::string caption_;
  std::string tool_tip_;
  Rect bounds_;
  Font font_;
  Color fore_ = kBlack;
  Color back_ = kTransparent;
  Align align_ = Align::kLeft;
  Border border_ = Border::kNone;
  int help_topic_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool tab_stop_ = true;
};

/// One row of a layout table.
struct Placement {
  Control& control;
  std::string name;
  Rect bounds;
  std::string caption;
  Look look;
  unsigned traits = kPlain;
  int help_topic = 0;
};

/// A control that others lie on. The option buttons on one container form one group.
class Container : public Control {
 public:
  /// Later rows lie above earlier ones, and follow them in the form's tab order. The container
  /// must be on its form already.
  void Add(std::initializer_list<Placement> rows);

 protected:
  using Control::Control;
};

/// The name of a member of a control array: "F(3)".
std::string Indexed(std::string_view name, size_t index);

}  // namespace forms
