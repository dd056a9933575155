/*
 * Ties each control to its Qt widget and keeps the widget in line with the properties stored here.
 * A table from widget to control, filled by the constructor and emptied by the destructor, lets
 * code that has only a widget find its control. Setters store the value and then update the
 * widget; hiding or disabling also gives the focus a chance to move. Container::Add fills in a
 * control's row, gives its widget the new parent, and styles it last.
 */
#include "platform/forms/control.h"

#include <QHash>
#include <cassert>

#include "platform/forms/detail/desktop.h"
#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

constexpr Color kDisabledValue = Rgb(104, 104, 104);
constexpr Color kDisabledCaption = Rgb(128, 128, 128);

QHash<const QWidget*, Control*>& Controls() {
  static QHash<const QWidget*, Control*> controls;
  return controls;
}

// Pointers not listed get the arrow. `kDefault` does not come here, because SetMousePointer unsets
// the cursor for it.
Qt::CursorShape CursorOf(Pointer pointer) {
  switch (pointer) {
    case Pointer::kHourglass: return Qt::WaitCursor;
    case Pointer::kCross: return Qt::CrossCursor;
    case Pointer::kSizeAll: return Qt::SizeAllCursor;
    case Pointer::kSizeWestEast: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
  }
}

/// Gives the focus the chance to leave a control that can no longer hold it.
void CheckFocus(const Control& control) {
  // isAncestorOf is false for the widget itself, so the control is compared separately. With no
  // focus anywhere the dispatch runs too, since a control just shown or enabled may be able to
  // take it.
  const Control* focused = Desktop::Get().Focused();
  if (!focused || focused == &control || control.Widget()->isAncestorOf(focused->Widget())) {
    Dispatch([] {});
  }
}

}  // namespace

// Walks up the parents, so a child widget that Qt made inside an editor still leads to the
// editor's control. Null in gives null out.
Control* ControlOf(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (Control* control = Controls().value(widget)) return control;
  }
  return nullptr;
}

ControlRef::ControlRef(const Control* control) : widget_(control ? control->Widget() : nullptr) {}

Control::Control(QWidget* widget, Role role, const Look& defaults) : widget_(widget), role_(role) {
  Controls().insert(widget_, this);
  // The layer moves the focus, and an edit menu would bypass the key handlers.
  widget_->setFocusPolicy(Qt::NoFocus);
  widget_->setContextMenuPolicy(Qt::NoContextMenu);
  widget_->setAcceptDrops(false);
  ApplyLook(defaults);
}

Control::~Control() {
  Controls().remove(widget_);
  // Each control owns its widget, and members of a screen go in any order.
  for (QWidget* child : widget_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Deleting a QWidget deletes its children, and a child control would then delete its widget a
    // second time. Children that are not in the table stay and go with their parent.
    if (Control* control = Controls().value(child)) {
      control->parent_ = nullptr;
      child->setParent(nullptr);
    }
  }
  delete widget_;
}

// Climbs to the control that has no container. If that is not a form, as with a control not yet
// added, the result is null.
Form* Control::Owner() { return parent_ ? parent_->Owner() : dynamic_cast<Form*>(this); }

bool Control::Usable() const { return visible_ && enabled_ && (!parent_ || parent_->Usable()); }

void Control::SetBounds(const Rect& bounds) {
  // Runs before `bounds_` is stored, so an override must work from its argument and not from
  // Bounds(). The twips are kept as given, and rounding to pixels never reaches them.
  PlaceWidget(bounds);
  bounds_ = bounds;
}

void Control::PlaceWidget(const Rect& bounds) { widget_->setGeometry(ToPixels(bounds)); }

void Control::BringToFront() { widget_->raise(); }

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Stored even without a container; ApplyTraits hands it to the widget when Add gives the control
  // one.
  visible_ = visible;
  if (!parent_) return;  // On no form it would open as a window.
  widget_->setVisible(visible);
  CheckFocus(*this);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  widget_->setEnabled(enabled);
  CheckFocus(*this);
}

// Both arguments must have exactly the same type T, which is why SetCaption makes a std::string
// first. An equal value costs no restyling.
template <class T>
void Control::Restyled(T& property, const T& value) {
  if (property == value) return;
  property = value;
  Restyle();
}

void Control::SetCaption(std::string_view caption) { Restyled(caption_, std::string(caption)); }
void Control::SetForeColor(Color color) { Restyled(fore_, color); }
void Control::SetBackColor(Color color) { Restyled(back_, color); }
void Control::SetFont(const Font& font) { Restyled(font_, font); }
void Control::SetFontSize(double points) { Restyled(font_.size, points); }
void Control::SetFontBold(bool bold) { Restyled(font_.bold, bold); }

void Control::Restyle() {
  widget_->setAccessibleName(caption_.empty() ? ToQt(name_) : PlainCaption(caption_).trimmed());
  widget_->update();
  if (role_ == Role::kDecoration) return;

  QPalette palette;
  // The disabled group is left out here, so that the control's own colours do not reach it.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Text, ToQt(fore_));
    palette.setColor(group, QPalette::WindowText, ToQt(fore_));
    palette.setColor(group, QPalette::ButtonText, ToQt(fore_));
    if (Native() && back_ != kTransparent) palette.setColor(group, QPalette::Base, ToQt(back_));
  }
  // A value that may not be changed must still be easy to read.
  palette.setColor(QPalette::Disabled, QPalette::Text, ToQt(kDisabledValue));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, ToQt(kDisabledCaption));
  widget_->setPalette(palette);
  widget_->setFont(ToQt(font_));
}

void Control::SetMousePointer(Pointer pointer) {
  pointer == Pointer::kDefault ? widget_->unsetCursor() : widget_->setCursor(CursorOf(pointer));
}

void Control::SetToolTip(std::string_view tip) {
  tool_tip_ = tip;
  widget_->setToolTip(ToQt(tip));
}

bool Control::HasFocus() const { return Desktop::Get().Focused() == this; }

void Control::SetFocus() { RequestFocus(*this); }

void Control::Operate() { Raise(OnClick); }

// Runs first with the defaults of the kind and again in Add with the row's look; what a look
// leaves out keeps its value. A frame whose row names no border thus keeps `kSingle`.
void Control::ApplyLook(const Look& look) {
  font_ = look.font.value_or(font_);
  fore_ = look.fore.value_or(fore_);
  back_ = look.back.value_or(back_);
  align_ = look.align.value_or(align_);
  border_ = look.border.value_or(border_);
}

// Traits only switch things off: a control hidden before Add stays hidden under `kPlain`.
void Control::ApplyTraits(unsigned traits) {
  if (traits & kHidden) visible_ = false;
  if (traits & kDisabled) enabled_ = false;
  if (traits & kNoTabStop) tab_stop_ = false;
  // Needed even for a visible control, because QWidget::setParent hides the widget.
  widget_->setVisible(visible_);
  widget_->setEnabled(enabled_);
}

void Container::Add(std::initializer_list<Placement> rows) {
  Form* form = Owner();
  assert(form && "put the container on its form first");
  for (const Placement& row : rows) {
    Control& control = row.control;
    // A control joins one container once, and its name must be new to the whole form, not just to
    // this container.
    assert(!control.parent_ && !form->Find(row.name));
    form->controls_.push_back(&control);
    control.parent_ = this;
    control.name_ = row.name;
    control.caption_ = row.caption;
    control.help_topic_ = row.help_topic;
    // Must come before ApplyLook, so that a font in the row wins over the container's.
    control.font_ = GetFont();
    control.ApplyLook(row.look);

    control.widget_->setParent(Widget());
    control.widget_->setObjectName(ToQt(row.name));
    control.SetBounds(row.bounds);
    control.ApplyTraits(row.traits);
    // The fields above were set without Restyled, so this one call brings the widget in line with
    // them all.
    control.Restyle();
  }
}

std::string Indexed(std::string_view name, size_t index) {
  return std::string(name) + "(" + std::to_string(index) + ")";
}

}  // namespace forms
