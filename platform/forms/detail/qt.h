#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/forms/types.h"

class QPainter;

// Conversions between the layer's types and Qt's.

namespace forms {

class Control;

QString ToQt(std::string_view text);
QColor ToQt(Color color);
QFont ToQt(const Font& font);
Qt::Alignment ToQt(Align align);
Qt::Key ToQt(Key key);
Qt::KeyboardModifiers ToQt(Modifiers modifiers);
Key KeyFromQt(int key);
Modifiers FromQt(Qt::KeyboardModifiers modifiers);

/// Rounded, and kept within what a window system can take, whatever the number.
int ToPixels(Twips twips);
QPoint ToPixels(Point twips);
QRect ToPixels(const Rect& twips);
Point ToTwips(QPointF pixels);

/// The caption as it is read: without its "&" marks.
QString PlainCaption(std::string_view caption);
/// The capital of the letter that the caption marks with "&"; null when it marks none.
QChar MnemonicOf(std::string_view caption);

/// The control that this widget is, or is a part of.
Control* ControlOf(const QWidget* widget);

/// Refers to a control, and turns null when the control is destroyed.
class ControlRef {
 public:
  ControlRef(const Control* control = nullptr);
  Control* Get() const { return widget_ ? ControlOf(widget_) : nullptr; }

 private:
  QPointer<QWidget> widget_;
};

}  // namespace forms
