#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <functional>

#include "platform/forms/control.h"

namespace forms {

/// A widget that its control paints. `Base` tells screen readers what it is.
template <class Base = QWidget>
class Painted : public Base {
 public:
  using Paint = std::function<void(QPainter&)>;
  /// Is also given the part of the widget that is to be painted.
  using PaintPart = std::function<void(QPainter&, const QRegion&)>;

  explicit Painted(Paint paint)
      : paint_([paint = std::move(paint)](QPainter& painter, const QRegion&) { paint(painter); }) {}
  explicit Painted(PaintPart paint) : paint_(std::move(paint)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    paint_(painter, event->region());
  }

 private:
  PaintPart paint_;
};

/// Fills the control with its back colour and draws its border, if it has one.
void PaintBackground(QPainter& painter, const Control& control);

/// Draws the control's caption in `area`, wrapped, and in a smaller font if that is the only way to
/// show all of it. `flags` are those of QPainter::drawText.
void PaintCaption(QPainter& painter, const Control& control, const QRect& area, int flags);

}  // namespace forms
