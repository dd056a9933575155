/*
 * Wraps Qt's sliding widgets and paints a progress bar. A sliding widget holds the value, range
 * and steps itself, and its valueChanged signal leads to OnChange whether code or the operator
 * moved it. The progress bar keeps its own numbers, which its paint callback reads at each
 * repaint.
 */
#include "platform/forms/ranges.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/painting.h"
#include "platform/forms/detail/qt.h"

namespace forms {

RangeControl::RangeControl(QAbstractSlider* widget) : Control(widget, Role::kSelector, {}) {
  QObject::connect(widget, &QAbstractSlider::valueChanged, [this] { Raise(OnChange); });
}

QAbstractSlider* RangeControl::Bar() const { return static_cast<QAbstractSlider*>(Widget()); }

int RangeControl::Value() const { return Bar()->value(); }
void RangeControl::SetValue(int value) { Bar()->setValue(value); }
int RangeControl::Min() const { return Bar()->minimum(); }
int RangeControl::Max() const { return Bar()->maximum(); }
void RangeControl::SetRange(int min, int max) { Bar()->setRange(min, max); }

void RangeControl::SetSteps(int small_change, int large_change) {
  Bar()->setSingleStep(small_change);
  Bar()->setPageStep(large_change);
}

void RangeControl::PlaceWidget(const Rect& bounds) {
  // Equal sides give a horizontal bar.
  Bar()->setOrientation(bounds.height > bounds.width ? Qt::Vertical : Qt::Horizontal);
  Control::PlaceWidget(bounds);
}

ScrollBar::ScrollBar() : RangeControl(new QScrollBar) {}

ProgressBar::ProgressBar()
    : Control(new Painted([this](QPainter& painter) {
                PaintBackground(painter, *this);
                QRectF bar = Widget()->rect().adjusted(2, 2, -2, -2);
                // With 80 pixels inside the margins, 25 of 200 fills 10. A maximum of 0 leaves the
                // bar empty instead of dividing by zero.
                bar.setWidth(max_ > 0 ? bar.width() * value_ / max_ : 0);
                painter.fillRect(bar, ToQt(ForeColor()));
              }),
              Role::kDecoration,
              {.fore = Rgb(30, 90, 170), .back = kWhite, .border = Border::kSingle}) {}

void ProgressBar::SetValue(double value) {
  // NaN fails the comparison, so it becomes 0 as well.
  value_ = value > 0 ? std::min(value, max_) : 0;
  Widget()->update();
}

void ProgressBar::SetMax(double max) {
  max_ = max;
  // Clamps the old value again: 80 under a new maximum of 50 becomes 50.
  SetValue(value_);
}

}  // namespace forms
