#include "platform/forms/detail/rendering.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPaintEngine>

#include "platform/forms/canvas.h"
#include "platform/forms/detail/qt.h"

namespace forms {
namespace {

constexpr Twips kTwipsPerPoint = 20;
constexpr double kLargestFont = 500;  ///< Points.

/// A single dot of a printer all but vanishes.
constexpr Twips kThinnestLine = 7;
constexpr Twips kDotLength = 45;
constexpr Twips kDashLength = 150;
constexpr Twips kGapLength = 45;

constexpr std::uint8_t kOpaque = 255;

/// A font in the size of one device, with what is asked of it most. Finding a font and shaping a
/// run of text cost more than drawing a line, and a graph writes the same labels each time it is
/// drawn.
class SizedFont {
 public:
  SizedFont(const Font& font, Twips dot) : font_(font), dot_(dot), qt_(ToQt(font)) {
    const double points = std::min(qt_.pointSizeF(), kLargestFont);
    qt_.setPixelSize(std::lround(points * kTwipsPerPoint / dot));
    // Full hinting would change the widths from one display to the next.
    qt_.setHintingPreference(QFont::PreferVerticalHinting);
    line_spacing_ = QFontMetricsF(qt_).lineSpacing();
  }

  /// The one last made for this font and device.
  static SizedFont& Of(const Font& font, Twips dot) {
    // A text that is shrunk to fit may come in any size.
    constexpr size_t kMostFonts = 64;
    static std::vector<std::unique_ptr<SizedFont>> known;
    const auto found = std::ranges::find_if(
        known, [&](const auto& sized) { return sized->dot_ == dot && sized->font_ == font; });
    if (found != known.end()) return **found;
    if (known.size() == kMostFonts) known.erase(known.begin());
    return *known.emplace_back(std::make_unique<SizedFont>(font, dot));
  }

  const QFont& Qt() const { return qt_; }
  double LineSpacing() const { return line_spacing_; }

  /// In dots.
  double Width(std::string_view run) {
    constexpr size_t kMostRuns = 512;
    const auto found = widths_.find(run);
    if (found != widths_.end()) return found->second;
    if (widths_.size() == kMostRuns) widths_.clear();
    const double width = QFontMetricsF(qt_).horizontalAdvance(ToQt(run));
    widths_.emplace(std::string(run), width);
    return width;
  }

 private:
  Font font_;
  Twips dot_;
  QFont qt_;
  double line_spacing_;
  std::map<std::string, double, std::less<>> widths_;
};

/// Sized in dots, so that it does not depend on what the device believes its resolution to be.
const QFont& FontInDots(const Font& font, Twips dot) { return SizedFont::Of(font, dot).Qt(); }

/// Where a text's letters lie, from the top of a capital to the foot of a descender, across the
/// whole run, with a little air: close enough that the lines of a legend stay clear of each other.
QRectF TextBox(const TextMark& text, Twips dot) {
  // Enough to be seen on paper too.
  constexpr Twips kAir = 20;
  const double air = kAir / dot;
  const QFontMetricsF metrics(FontInDots(text.font, dot));
  const double left = text.corner.x / dot;
  const double baseline = text.corner.y / dot + metrics.ascent();
  return QRectF(QPointF(left - air, baseline - metrics.capHeight() - air),
                QPointF(left + metrics.horizontalAdvance(ToQt(text.text)) + air,
                        baseline + metrics.descent()));
}

class Renderer {
 public:
  Renderer(QPainter& painter, Twips dot, Labels* labels)
      : painter_(painter),
        dot_(dot),
        density_(painter.device()->devicePixelRatio()),
        rasterised_(painter.paintEngine()->type() == QPaintEngine::Raster),
        labels_(labels) {}

  QRectF operator()(const LineMark& line) {
    pen_width_ = Thickness(line.pen);
    const bool upright = line.from.x == line.to.x || line.from.y == line.to.y;
    const QPointF from = upright ? OnGrid(line.from) : InDots(line.from);
    const QPointF to = upright ? OnGrid(line.to) : InDots(line.to);
    const QRectF span = QRectF(from, to).normalized();
    // A solid upright line on the grid covers whole pixels, which a fill sets at a fraction of the
    // cost of the stroke. On paper it stays a line.
    if (from == to || (upright && line.pen.style == LineStyle::kSolid && rasterised_)) {
      UsePen(line.pen);
      const double half = pen_width_ / 2;
      Fill(span.adjusted(-half, -half, half, half), ToQt(line.pen.color));
    } else {
      GiveWay(labels_ && labels_->Meet(Touched(span)));
      UsePen(line.pen);
      painter_.drawLine(from, to);
    }
    return WithPen(span);
  }

  QRectF operator()(const PathMark& path) {
    pen_width_ = Thickness(path.pen);
    // Each segment as a line of its own, with its caps, just as if it had been drawn alone; those
    // that come near a label in runs of their own, in the same order.
    QList<QLineF> segments;
    segments.reserve(path.points.size() - 1);
    QRectF span(InDots(path.points.front()), QSizeF());
    bool near = false;
    for (size_t end = 1; end < path.points.size(); ++end) {
      const QLineF segment(InDots(path.points[end - 1]), InDots(path.points[end]));
      const QRectF covered = QRectF(segment.p1(), segment.p2()).normalized();
      const bool now_near = labels_ && labels_->Meet(Touched(covered));
      if (now_near != near && !segments.empty()) DrawLines(segments, path.pen, near);
      near = now_near;
      segments.append(segment);
      span |= covered;
    }
    DrawLines(segments, path.pen, near);
    return WithPen(span);
  }

  QRectF operator()(const FigureMark& figure) {
    pen_width_ = Thickness(figure.pen);
    QPolygonF corners;
    for (const Point corner : figure.corners) {
      corners << (figure.kind == FigureMark::Kind::kBox ? OnGrid(corner) : InDots(corner));
    }
    // A filled figure is a surface to write on, and covers what lies beneath.
    figure.fill.alpha == 0 ? GiveWay(labels_ && labels_->Meet(Touched(corners.boundingRect())))
                           : KeepAll();
    UsePen(figure.pen);
    painter_.setBrush(figure.fill.alpha == 0 ? QBrush() : QBrush(ToQt(figure.fill)));
    switch (figure.kind) {
      case FigureMark::Kind::kBox: painter_.drawRect(corners.boundingRect()); break;
      case FigureMark::Kind::kOval: painter_.drawEllipse(corners.boundingRect()); break;
      case FigureMark::Kind::kPolygon: painter_.drawPolygon(corners); break;
    }
    return WithPen(corners.boundingRect());
  }

  QRectF operator()(const TextMark& text) {
    KeepAll();
    Smooth(true);
    if (labels_ && text.keeps_clear) labels_->Add(painter_, TextBox(text, dot_));
    const QFont font = FontInDots(text.font, dot_);
    const QFontMetricsF metrics(font);
    const QString run = ToQt(text.text);
    const QPointF corner = InDots(text.corner);
    painter_.setFont(font);
    painter_.setPen(ToQt(text.color));
    painter_.drawText(corner + QPointF(0, metrics.ascent()), run);
    const double overhang = metrics.height() / 2;
    return QRectF(corner, QSizeF(metrics.horizontalAdvance(run), metrics.height()))
        .adjusted(-overhang, -overhang, overhang, overhang);
  }

 private:
  /// What is drawn next leaves the labels blank. Clipped, a line costs several times as much, so
  /// only one that comes `near` a label is.
  void GiveWay(bool near) { near ? labels_->ClipTo(painter_) : KeepAll(); }
  void KeepAll() {
    if (labels_) labels_->Unclip(painter_);
  }

  /// A fill of whole pixels is cut around the labels, which is faster than any clip.
  void Fill(const QRectF& area, const QColor& color) {
    KeepAll();
    if (!labels_ || labels_->Empty()) return painter_.fillRect(area, color);
    for (const QRect& piece : labels_->Outside(area.toAlignedRect())) {
      painter_.fillRect(QRectF(piece) & area, color);
    }
  }

  /// In dots, on whole device pixels.
  double Thickness(const Pen& pen) const {
    const double dots = std::max<double>(pen.width, kThinnestLine / dot_);
    return std::max(1.0, std::floor(dots * density_)) / density_;
  }

  void Smooth(bool on) {
    if (painter_.testRenderHint(QPainter::Antialiasing) != on) {
      painter_.setRenderHint(QPainter::Antialiasing, on);
    }
  }

  /// After `pen_width_` is set from it, and after the clip.
  void UsePen(const Pen& pen) {
    Smooth(!pen.crisp);
    const bool solid = pen.style == LineStyle::kSolid;
    QPen made(ToQt(pen.color), pen_width_, Qt::SolidLine, solid ? Qt::SquareCap : Qt::FlatCap,
              Qt::MiterJoin);
    if (!solid) {
      const Twips unit = pen_width_ * dot_;
      const Twips stroke = pen.style == LineStyle::kDotted ? kDotLength : kDashLength;
      made.setDashPattern({stroke / unit, kGapLength / unit});
    }
    painter_.setPen(made);
  }

  QPointF InDots(Point twips) const { return {twips.x / dot_, twips.y / dot_}; }

  /// Where the pen covers whole device pixels, so that an upright line is sharp.
  QPointF OnGrid(Point twips) const {
    const double half = pen_width_ * density_ / 2;
    const auto snap = [&](double dots) {
      return (std::floor(dots * density_ - half + 0.5) + half) / density_;
    };
    const QPointF at = InDots(twips);
    return {snap(at.x()), snap(at.y())};
  }

  /// Every pixel that the pen may shade about `area`, once the clip is set.
  QRect Touched(const QRectF& area) const {
    const double reach = pen_width_ / 2 + 1;
    return area.adjusted(-reach, -reach, reach, reach).toAlignedRect();
  }

  void DrawLines(QList<QLineF>& segments, const Pen& pen, bool near) {
    GiveWay(near);
    UsePen(pen);
    painter_.drawLines(segments);
    segments.clear();
  }

  QRectF WithPen(const QRectF& area) const {
    const double reach = 2 * pen_width_;
    return area.adjusted(-reach, -reach, reach, reach);
  }

  QPainter& painter_;
  Twips dot_;
  double density_;
  bool rasterised_;
  Labels* labels_;
  double pen_width_ = 1;
};

class PainterCanvas : public Canvas {
 public:
  PainterCanvas(QPainter& painter, const QRect& area) : painter_(painter), area_(area) {
    const double side = std::max(1, std::min(area.width(), area.height()));
    const double width = kDrawingSide * area.width() / side;
    const double height = kDrawingSide * area.height() / side;
    SetScale({(kDrawingSide - width) / 2, (kDrawingSide - height) / 2, width, height});
  }

 protected:
  Rect Surface() const override {
    return {area_.left() * kTwipsPerPixel, area_.top() * kTwipsPerPixel,
            area_.width() * kTwipsPerPixel, area_.height() * kTwipsPerPixel};
  }
  void Put(const Mark& mark) override { Render(painter_, mark, kTwipsPerPixel); }

 private:
  QPainter& painter_;
  QRect area_;
};

}  // namespace

Twips RunWidth(std::string_view run, const Font& font, Twips dot) {
  return SizedFont::Of(font, dot).Width(run) * dot;
}

Twips LineHeight(const Font& font, Twips dot) {
  return std::round(SizedFont::Of(font, dot).LineSpacing()) * dot;
}

bool Path::Take(const LineMark& line) {
  // A wider pen is outlined first, which costs more than the lines where they turn back. An upright
  // line is set sharp on the pixels, and so only joins one that goes on along the same row or
  // column. Their ends overlap, so a colour that lets the ground through would show them.
  const bool upright = line.from.x == line.to.x || line.from.y == line.to.y;
  if (line.pen.style != LineStyle::kSolid || line.pen.width != 1 || line.from == line.to ||
      (upright && line.pen.color.alpha != kOpaque)) {
    return false;
  }
  if (points_.empty()) {
    points_ = {line.from, line.to};
    pen_ = line.pen;
    upright_ = upright;
    return true;
  }
  const Pen& pen = line.pen;
  if (line.from != points_.back() || pen.color != pen_.color || pen.width != pen_.width ||
      pen.crisp != pen_.crisp || upright != upright_ || (upright && !GoesOn(line))) {
    return false;
  }
  points_.push_back(line.to);
  return true;
}

bool Path::GoesOn(const LineMark& line) const {
  const Point first = points_.front();
  const Point last = points_.back();
  const auto ahead = [&](double Point::*axis) {
    return (last.*axis - first.*axis) * (line.to.*axis - line.from.*axis) > 0;
  };
  if (first.y == last.y && line.to.y == last.y) return ahead(&Point::x);
  if (first.x == last.x && line.to.x == last.x) return ahead(&Point::y);
  return false;
}

Mark Path::Release() {
  std::vector<Point> points = std::exchange(points_, {});
  // One segment is an ordinary line, which stays sharp when it is upright; so is a row of them.
  if (upright_) return LineMark{points.front(), points.back(), pen_};
  if (points.size() == 2) return LineMark{points[0], points[1], pen_};
  return PathMark{std::move(points), pen_};
}

Labels& Labels::operator=(const Labels& other) {
  ground_ = other.ground_;
  boxes_ = other.boxes_;
  elsewhere_ = other.elsewhere_;
  return *this;
}

void Labels::Add(QPainter& painter, const QRectF& box) {
  const QRect covered = box.toAlignedRect();
  // What was drawn before the label makes way for it too.
  painter.save();
  if (ground_.alpha() == 0) painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillRect(covered, ground_);
  painter.restore();

  boxes_ += covered;
  elsewhere_.reset();
}

bool Labels::Meet(const QRect& area) const { return boxes_.intersects(area); }

QRegion Labels::Outside(const QRect& area) const {
  return boxes_.intersects(area) ? QRegion(area).subtracted(boxes_) : QRegion(area);
}

// Setting a clip costs about as much as drawing a line, so it stays set from one line to the next.
void Labels::ClipTo(QPainter& painter) {
  if (std::exchange(clipping_, true)) return;
  if (!elsewhere_) {
    // Far beyond anything drawn: marks are cut off at an apron around the surface.
    constexpr int kFar = 1 << 16;
    elsewhere_ = QRegion(-kFar, -kFar, 2 * kFar, 2 * kFar).subtracted(boxes_);
  }
  painter.setClipRegion(*elsewhere_);
  TakeOnClip(painter);
}

void Labels::Unclip(QPainter& painter) {
  // Once clipping is merely switched off, a new clip region does not take on a raster.
  if (!std::exchange(clipping_, false)) return;
  painter.setClipRegion(QRegion(), Qt::NoClip);
  TakeOnClip(painter);
}

// The raster engine's pen keeps the clip that it was set with, and when that clip is lifted, a line
// in the same pen crashes it. Set anew, the pen takes on the clip as it stands.
void Labels::TakeOnClip(QPainter& painter) {
  const QPen pen = painter.pen();
  painter.setPen(Qt::NoPen);
  painter.setPen(pen);
}

QRectF Render(QPainter& painter, const Mark& mark, Twips dot, Labels* labels) {
  return std::visit(Renderer(painter, dot, labels), mark);
}

void Render(QPainter& painter, const Drawing& drawing, const QRect& area) {
  painter.save();
  painter.setClipRect(area);
  PainterCanvas canvas(painter, area);
  drawing(canvas);
  painter.restore();
}

QIcon RenderIcon(const Drawing& drawing) {
  constexpr int kSide = 32;
  QIcon icon;
  for (const int pixels : {kSide, 2 * kSide, 4 * kSide}) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixels / kSide);
    {
      QPainter painter(&image);
      Render(painter, drawing, {0, 0, kSide, kSide});
    }
    image.setDevicePixelRatio(1);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace forms
