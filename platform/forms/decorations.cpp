/*
 * Draws the controls that take no focus: labels, frames, shapes and lines. Each constructor hands
 * its widget a function that reads the control's properties at the time of painting, so a changed
 * property needs only a repaint to show.
 */
#include "platform/forms/decorations.h"

#include "platform/forms/detail/painting.h"
#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

void PaintLabel(QPainter& painter, const Label& label) {
  PaintBackground(painter, label);
  // In pixels, at the left and right only: a bordered label 100 wide leaves 94 for its caption.
  const int inset = label.BorderStyle() == Border::kNone ? 0 : 3;
  PaintCaption(painter, label, label.Widget()->rect().adjusted(inset, 0, -inset, 0),
               (ToQt(label.Alignment()) | Qt::AlignVCenter).toInt() |
                   (label.UsesMnemonic() ? Qt::TextShowMnemonic : 0));
}

void PaintFrame(QPainter& painter, const Frame& frame) {
  PaintBackground(painter, frame);
  PaintCaption(painter, frame, frame.Widget()->rect().adjusted(6, 3, -6, -3),
               ToQt(frame.Alignment()) | Qt::AlignTop | Qt::TextShowMnemonic);
}

void PaintShape(QPainter& painter, const Shape& shape, Shape::Kind kind) {
  // Half a pixel in on each side centres a one-pixel outline on the outermost pixels: a widget 20
  // wide gives 0.5 to 19.5, and nothing is cut off.
  const QRectF area = QRectF(shape.Widget()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = std::min(area.width(), area.height()) / 4;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(ToQt(shape.BackColor()));
  // Without a border the outline takes the back colour, so the shape keeps its full size.
  painter.setPen(
      ToQt(shape.BorderStyle() == Border::kNone ? shape.BackColor() : shape.ForeColor()));
  switch (kind) {
    case Shape::Kind::kRectangle: return painter.drawRect(area);
    case Shape::Kind::kRoundedRectangle: return painter.drawRoundedRect(area, radius, radius);
    case Shape::Kind::kOval: return painter.drawEllipse(area);
  }
}

}  // namespace

Label::Label()
    : Control(new Painted<QLabel>([this](QPainter& painter) { PaintLabel(painter, *this); }),
              Role::kDecoration, {}) {}

void Label::SetUsesMnemonic(bool on) {
  uses_mnemonic_ = on;
  Restyle();
}

Frame::Frame()
    : Container(new Painted([this](QPainter& painter) { PaintFrame(painter, *this); }),
                Role::kDecoration, {.border = Border::kSingle}) {}

Shape::Shape(Kind kind)
    : Control(new Painted([this, kind](QPainter& painter) { PaintShape(painter, *this, kind); }),
              Role::kDecoration, {.border = Border::kSingle}) {
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

Line::Line()
    : Control(new Painted([this](QPainter& painter) {
                painter.setPen(QPen(ToQt(ForeColor()), pixels_,
                                    dotted_ ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap));
                // From() and To() count from the container's corner, but the painter starts at the
                // widget's. With a one-pixel pen, a line from pixel (10, 10) down to the right has
                // its widget at (9, 9) and so starts at (1, 1) in it.
                painter.translate(-Widget()->pos());
                painter.drawLine(ToPixels(From()), ToPixels(To()));
              }),
              Role::kDecoration, {}) {
  Widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::SetPen(int pixels, bool dotted) {
  pixels_ = pixels;
  dotted_ = dotted;
  // The widget's margin depends on the pen's width, so it is placed again within unchanged bounds.
  PlaceWidget(Bounds());
}

void Line::PlaceWidget(const Rect& bounds) {
  const QPoint from = ToPixels(Point{bounds.left, bounds.top});
  const QPoint to = ToPixels(Point{bounds.left + bounds.width, bounds.top + bounds.height});
  // QRect::span takes the corners in either order, which allows negative widths and heights. The
  // margin makes room for the pen: a level line three pixels thick gets a widget 7 high.
  Widget()->setGeometry(QRect::span(from, to).adjusted(-pixels_, -pixels_, pixels_, pixels_));
  // A change to dots alone leaves the geometry as it was, which by itself brings no repaint.
  Widget()->update();
}

}  // namespace forms
