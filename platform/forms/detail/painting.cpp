/*
 * Paints a control's ground and its caption in the widget's own pixel coordinates. PaintCaption
 * measures the text with Fits and shrinks only its own copy of the font, so the control's font
 * stays as it was set.
 */
#include "platform/forms/detail/painting.h"

#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

const QColor kBorderColor(118, 118, 118);
const QColor kDisabledText(128, 128, 128);

constexpr double kShrinkStep = 0.95;
constexpr int kMostShrinkSteps = 12;

bool Fits(const QFont& font, const QString& text, const QRect& area, int flags) {
  const QFontMetrics metrics(font);
  const QRect needed = metrics.boundingRect(area, flags, text);
  // The air above and below a line may be cut off.
  return needed.width() <= area.width() && needed.height() <= area.height() + metrics.descent();
}

}  // namespace

void PaintBackground(QPainter& painter, const Control& control) {
  const QRect area = control.Widget()->rect();
  painter.fillRect(area, ToQt(control.BackColor()));
  if (control.BorderStyle() == Border::kNone) return;
  painter.setPen(kBorderColor);
  painter.setBrush(Qt::NoBrush);
  // A one-pixel pen straddles its path, so moving in by half a pixel fills exactly the outermost
  // pixels: for a width of 100, the sides run at 0.5 and 99.5.
  painter.drawRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5));
}

void PaintCaption(QPainter& painter, const Control& control, const QRect& area, int flags) {
  const QString text = ToQt(control.Caption()).remove('\r');
  flags |= Qt::TextWordWrap | Qt::TextDontClip;

  QFont font = ToQt(control.GetFont());
  // Twelve steps leave about 54% of the size, 10 points becoming 5.4. A caption that is still too
  // large is drawn at that size and runs over the area.
  for (int step = 0; step < kMostShrinkSteps && !Fits(font, text, area, flags); ++step) {
    font.setPointSizeF(font.pointSizeF() * kShrinkStep);
  }
  painter.setFont(font);
  painter.setPen(control.Widget()->isEnabled() ? ToQt(control.ForeColor()) : kDisabledText);
  painter.drawText(area, flags, text);
}

}  // namespace forms
