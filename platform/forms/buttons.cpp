/*
 * Puts Qt's push button, check box and option button behind the layer's own controls. A click on
 * the Qt widget changes nothing by itself: it only calls Operate, and for the two choices that
 * leads through SetValue to Store, which keeps value_ and the visible mark alike. Push buttons are
 * painted here in full, while the choices get a background and leave the rest to Qt.
 */
#include "platform/forms/buttons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/painting.h"
#include "platform/forms/detail/qt.h"
#include "platform/forms/detail/rendering.h"
#include "platform/forms/form.h"

namespace forms {
namespace {

constexpr double kCornerRadius = 2.5;
constexpr double kDisabledOpacity = 0.35;
const QColor kFocusColor(30, 90, 170);

// The cast is unchecked, so the control's widget must derive from QAbstractButton, as those built
// in this file do.
QAbstractButton& AsButton(const Control& control) {
  return *static_cast<QAbstractButton*>(control.Widget());
}

/// The layer works the Alt keys itself, so Qt must not.
void ShowCaption(const Control& control) {
  AsButton(control).setText(ToQt(control.Caption()).remove('\r'));
  AsButton(control).setShortcut({});
}

void PaintButton(QPainter& painter, const Button& button) {
  const QAbstractButton& widget = AsButton(button);
  const QColor face = ToQt(button.BackColor());
  const bool framed = button.BorderStyle() != Border::kNone;

  // A button without a border gets a face only while it is held down.
  if (framed || widget.isDown()) {
    QLinearGradient shade(0, 0, 0, widget.height());
    const bool raised = widget.isEnabled() && !widget.isDown();
    shade.setColorAt(0, widget.isDown() ? face.darker(125) : face.lighter(raised ? 108 : 100));
    shade.setColorAt(1, widget.isEnabled() ? face.darker(108) : face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(shade);
    painter.setPen(button.HasFocus() ? kFocusColor : face.darker(widget.isEnabled() ? 190 : 135));
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // widget.
    painter.drawRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                            kCornerRadius);
  }
}

/// A check box or option button whose mark only its control changes.
template <class Base>
class ChoiceWidget : public Base {
 public:
  // Qt refuses to uncheck the checked button of an exclusive group, which would defeat
  // Store(false); OptionButton::SetValue does the clearing instead.
  ChoiceWidget() { Base::setAutoExclusive(false); }

 protected:
  // Qt calls this on a click to flip the mark. Left empty, the mark waits for Store.
  void nextCheckState() override {}

  void paintEvent(QPaintEvent* event) override {
    // The inner scope ends this painter before the base class opens its own on the same widget.
    if (const Control* control = ControlOf(this)) {
      QPainter painter(this);
      PaintBackground(painter, *control);
    }
    Base::paintEvent(event);
  }
};

}  // namespace

Button::Button()
    : Control(new Painted<QPushButton>([this](QPainter& painter) {
                PaintButton(painter, *this);
                PaintFace(painter);
              }),
              Role::kButton,
              {.back = kButtonFace, .align = Align::kCenter, .border = Border::kSingle}) {
  // Only assistive tools click the widget itself.
  QObject::connect(&AsButton(*this), &QAbstractButton::clicked, [this] { Operate(); });
}

// Just after a box has closed Qt has the focus elsewhere, and would leave the outline standing.
void Button::Leave() { Widget()->update(); }

void Button::SetPicture(Drawing picture, bool captioned) {
  picture_ = std::move(picture);
  // Without a picture the caption is shown whatever was asked, so the button does not end up
  // blank.
  captioned_ = captioned || !picture_;
  Widget()->update();
}

void Button::PaintFace(QPainter& painter) const {
  const int sunk = AsButton(*this).isDown() ? 1 : 0;
  QRect face = Widget()->rect().adjusted(2, 1, -2, -1).translated(sunk, sunk);
  if (picture_) {
    // With a caption 16 pixels high on a button of 60, the picture gets 38 rows and the caption
    // the 19 from the picture's last row down.
    const int caption_height = captioned_ ? Widget()->fontMetrics().height() : 0;
    const QRect area = face.adjusted(1, 2, -1, -2 - caption_height);
    painter.setOpacity(Widget()->isEnabled() ? 1 : kDisabledOpacity);
    Render(painter, picture_, area);
    painter.setOpacity(1);
    face.setTop(area.bottom());
  }
  if (!captioned_) return;
  PaintCaption(painter, *this, face, ToQt(Alignment()) | Qt::AlignVCenter | Qt::TextShowMnemonic);
}

void Button::Restyle() {
  Control::Restyle();
  ShowCaption(*this);
}

void Button::ShowPressed(bool pressed) { AsButton(*this).setDown(pressed); }

Choice::Choice(QWidget* widget) : Control(widget, Role::kButton, {}) {
  QObject::connect(&AsButton(*this), &QAbstractButton::clicked, [this] { Operate(); });
}

void Choice::Restyle() {
  Control::Restyle();
  ShowCaption(*this);
}

void Choice::ShowPressed(bool pressed) { AsButton(*this).setDown(pressed); }

// setChecked does not emit clicked, so storing a value cannot run Operate again.
void Choice::Store(bool value) {
  value_ = value;
  AsButton(*this).setChecked(value);
}

CheckBox::CheckBox() : Choice(new ChoiceWidget<QCheckBox>) {}

void CheckBox::SetValue(bool checked) {
  if (checked == Value()) return;
  // Stored before the event is raised, so that a Click handler reads the new value.
  Store(checked);
  Raise(OnClick);
}

OptionButton::OptionButton() : Choice(new ChoiceWidget<QRadioButton>) {}

std::vector<OptionButton*> OptionButton::Group() const {
  std::vector<OptionButton*> group;
  if (!Parent()) return group;
  for (Control* control : Parent()->Owner()->Controls()) {
    auto* option = dynamic_cast<OptionButton*>(control);
    if (option && option->Parent() == Parent()) group.push_back(option);
  }
  return group;
}

void OptionButton::SetValue(bool selected) {
  if (selected == Value()) return;
  // The others are cleared through Store, not SetValue, so they raise no Click. Without a parent
  // the group is empty and only this option changes.
  for (OptionButton* option : Group()) option->Store(false);
  Store(selected);
  if (selected) Raise(OnClick);
}

// Tab stops once in a group; the arrow keys move within it.
bool OptionButton::InTabOrder() const {
  // A selected option that cannot be used does not hold the stop; otherwise Tab could not enter
  // the group.
  const auto is_the_stop = [](OptionButton* other) { return other->Value() && other->Usable(); };
  return TabStop() && (Value() || std::ranges::none_of(Group(), is_the_stop));
}

}  // namespace forms
