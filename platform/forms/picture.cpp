#include "platform/forms/picture.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include "platform/forms/detail/painting.h"
#include "platform/forms/detail/qt.h"
#include "platform/forms/detail/rendering.h"

namespace forms {
namespace {

QRect InsideBorder(const Control& control) {
  const int border = control.BorderStyle() == Border::kNone ? 0 : 1;
  return control.Widget()->rect().adjusted(border, border, -border, -border);
}

/// Where one layer may differ from another, as a span of pixels in each row of them: a trace drawn
/// across a graph crosses most of its rows, but covers few pixels of each.
class Differences {
 public:
  /// Of the image, in device pixels; all of it differs.
  void Resize(QSize size) {
    size_ = size;
    spans_.assign(size.height(), {});
    whole_ = true;
  }
  void All() { whole_ = true; }
  bool Whole() const { return whole_; }

  /// `area` in logical pixels, on an image of `density`.
  void Add(const QRect& area, double density) {
    if (whole_ || area.isEmpty()) return;
    const int left = std::max(0, static_cast<int>(std::floor(area.left() * density)));
    const int right =
        std::min(size_.width(), static_cast<int>(std::ceil((area.right() + 1) * density)));
    const int top = std::max(0, static_cast<int>(std::floor(area.top() * density)));
    const int bottom =
        std::min(size_.height(), static_cast<int>(std::ceil((area.bottom() + 1) * density)));
    for (int row = top; row < bottom; ++row) {
      Span& span = spans_[row];
      if (span.left >= span.right) {
        span = {left, right};
      } else {
        span = {std::min(span.left, left), std::max(span.right, right)};
      }
    }
  }

  /// Calls `copy(row, left, right)` for every row with a span, and forgets them all.
  template <class Copy>
  void Take(Copy copy) {
    for (int row = 0; row < std::ssize(spans_); ++row) {
      Span& span = spans_[row];
      if (span.left < span.right) copy(row, span.left, span.right);
      span = {};
    }
    whole_ = false;
  }

 private:
  struct Span {
    int left = 0;
    int right = 0;
  };
  QSize size_;
  std::vector<Span> spans_;
  bool whole_ = true;
};

/// An image at the density of the densest display, with the painter that draws on it.
class Layer {
 public:
  /// Tells whether the size has changed.
  bool Resize(QSize size) {
    const double density = qGuiApp->devicePixelRatio();
    QImage resized((size * density).expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    if (resized.size() == image_.size()) return false;
    saved_ = QImage();
    resized.setDevicePixelRatio(density);
    resized.fill(Qt::transparent);
    labels_.Unclip(painter_);
    if (painter_.isActive()) painter_.end();
    image_.swap(resized);
    painter_.begin(&image_);
    painter_.drawImage(0, 0, resized);
    return true;
  }

  QRectF Put(const Mark& mark) { return Render(painter_, mark, kTwipsPerPixel, &labels_); }
  void Wipe() {
    image_.fill(Qt::transparent);
    labels_.Unclip(painter_);
    labels_ = Labels();
  }
  /// Where they `differ`, or all of it.
  void CopyFrom(const Layer& other, Differences& differ) {
    const uchar* from = other.image_.constBits();
    uchar* to = image_.bits();
    if (differ.Whole()) {
      std::copy_n(from, image_.sizeInBytes(), to);
      differ.Take([](int, int, int) {});
    } else {
      const qsizetype stride = image_.bytesPerLine();
      const int pixel = image_.depth() / 8;
      differ.Take([&](int row, int left, int right) {
        const qsizetype start = row * stride + left * pixel;
        std::copy_n(from + start, (right - left) * pixel, to + start);
      });
    }
    labels_.Unclip(painter_);
    labels_ = other.labels_;
  }
  double Density() const { return image_.devicePixelRatio(); }
  QSize Size() const { return image_.size(); }
  const QImage& Image() const { return image_; }

  /// Keeps the image and its labels, until Restore brings them back or a resize loses them.
  void Save() {
    saved_ = image_.copy();
    saved_labels_ = labels_;
  }
  bool HasSaved() const { return !saved_.isNull(); }
  void Restore() {
    std::copy_n(saved_.constBits(), image_.sizeInBytes(), image_.bits());
    labels_.Unclip(painter_);
    labels_ = saved_labels_;
  }

 private:
  QImage image_;
  QPainter painter_;
  /// Those of the drawing that the image holds.
  Labels labels_;
  QImage saved_;
  Labels saved_labels_;
};

/// Paints each rectangle of `exposed` on its own, with the back colour and then `shown` copied
/// pixel for pixel. Qt fills and blends a region of any other shape line by line, and hands the
/// lines of a large one to worker threads, which cost more than the painting. Only on a display of
/// another density is the image scaled, and that smoothly.
void PaintPicture(QPainter& painter, const Picture& picture, const QImage& shown,
                  const QRegion& exposed) {
  const double density = shown.devicePixelRatio();
  if (density != painter.device()->devicePixelRatio()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
  }
  const QRect inside = InsideBorder(picture);
  for (const QRect& area : exposed) {
    painter.setClipRect(area);
    PaintBackground(painter, picture);
    const QRect drawn = area & inside;
    painter.setClipRect(drawn);
    const QRectF source(QPointF(drawn.topLeft()) * density, QSizeF(drawn.size()) * density);
    painter.drawImage(QRectF(drawn), shown, source);
  }
}

}  // namespace

class Picture::Layers {
 public:
  /// `persistent` tells whether the mark goes into the persistent layer too.
  void Put(const Mark& mark, bool persistent, QWidget& widget) {
    if (!persistent || !backdrop_.recording) {
      DrawHeldBack(widget);
    } else if (!HoldBack(mark)) {
      DrawHeldBack(widget);
      backdrop_.drawn.push_back(mark);
    } else {
      return;
    }
    Draw(mark, persistent, widget);
  }

  /// Wipes the persistent layer too if `persistent`.
  void Erase(bool persistent, QWidget& widget) {
    Flush(widget);
    if (persistent) {
      backdrop_.recording = backdrop_.holding = false;
      persistent_.Wipe();
      differ_.All();
    }
    shown_behind_ = true;
    transient_shown_ = false;
    Invalidate(widget, widget.rect());
  }

  /// Just after the persistent layer has been wiped.
  void BeginBackdrop() {
    backdrop_.recording = true;
    backdrop_.holding = persistent_.HasSaved();
    backdrop_.held = 0;
    backdrop_.drawn.clear();
  }

  void EndBackdrop(QWidget& widget) {
    if (!std::exchange(backdrop_.recording, false)) return;
    if (backdrop_.holding && backdrop_.held == backdrop_.kept.size()) {
      // Nothing has been drawn since the wipe, nor has anything transient: the layer takes the
      // image as it was, and the shown one follows it when it is needed.
      backdrop_.holding = false;
      persistent_.Restore();
      differ_.All();
      shown_behind_ = true;
      return Invalidate(widget, widget.rect());
    }
    DrawHeldBack(widget);
    Flush(widget);
    backdrop_.kept = std::move(backdrop_.drawn);
    persistent_.Save();
  }

  void Resize(QSize size, QWidget& widget) {
    DrawHeldBack(widget);
    if (persistent_.Resize(size)) {
      backdrop_.recording = false;
      backdrop_.kept.clear();
    }
    shown_.Resize(size);
    differ_.Resize(shown_.Size());
  }

  const QImage& Persistent(QWidget& widget) {
    DrawHeldBack(widget);
    Flush(widget);
    return persistent_.Image();
  }

  /// For a repaint.
  const QImage& TakeShown(QWidget& widget) {
    DrawHeldBack(widget);
    Flush(widget);
    stale_ = {};
    return Shown().Image();
  }

 private:
  /// The backdrop that the persistent layer last held, and the one being drawn.
  struct Backdrop {
    /// The marks that made the kept image, from a wiped layer.
    std::vector<Mark> kept;
    /// Between a begin and an end.
    bool recording = false;
    std::vector<Mark> drawn;
    /// The first `held` marks of `drawn` are those of `kept`, and are not drawn yet.
    bool holding = false;
    size_t held = 0;
  };

  /// Whether the mark goes on as the kept backdrop did, so that it need not be drawn yet.
  bool HoldBack(const Mark& mark) {
    Backdrop& backdrop = backdrop_;
    if (!backdrop.holding || backdrop.held >= backdrop.kept.size()) return false;
    if (!(backdrop.kept[backdrop.held] == mark)) return false;
    ++backdrop.held;
    return true;
  }

  /// The backdrop has turned out different, or is wanted before its end.
  void DrawHeldBack(QWidget& widget) {
    if (!std::exchange(backdrop_.holding, false)) return;
    backdrop_.drawn.assign(backdrop_.kept.begin(),
                           backdrop_.kept.begin() + static_cast<std::ptrdiff_t>(backdrop_.held));
    for (const Mark& mark : backdrop_.drawn) Draw(mark, true, widget);
  }

  void Draw(const Mark& mark, bool persistent, QWidget& widget) {
    if (const auto* line = std::get_if<LineMark>(&mark)) {
      if (persistent != path_persistent_ || !path_.Take(*line)) {
        Flush(widget);
        path_persistent_ = persistent;
        if (!path_.Take(*line)) return Rasterise(mark, persistent, widget);
      }
      // Until it is drawn, what the path will cover is to be repainted too.
      return Invalidate(widget, Covered(*line));
    }
    Flush(widget);
    Rasterise(mark, persistent, widget);
  }

  void Flush(QWidget& widget) {
    if (!path_.Empty()) Rasterise(path_.Release(), path_persistent_, widget);
  }

  /// What a line may cover, in logical pixels.
  static QRect Covered(const LineMark& line) {
    const QRectF span = QRectF(QPointF(line.from.x, line.from.y) / kTwipsPerPixel,
                               QPointF(line.to.x, line.to.y) / kTwipsPerPixel)
                            .normalized();
    const double reach = 2 * line.pen.width + 1;
    return span.adjusted(-reach, -reach, reach, reach).toAlignedRect();
  }

  /// A path is noted line by line, as it runs over a graph.
  void NoteDifference(const Mark& mark, const QRectF& touched) {
    const auto* path = std::get_if<PathMark>(&mark);
    if (!path) return differ_.Add(touched.toAlignedRect(), shown_.Density());
    for (size_t end = 1; end < path->points.size(); ++end) {
      differ_.Add(Covered({path->points[end - 1], path->points[end], path->pen}), shown_.Density());
    }
  }

  void Rasterise(const Mark& mark, bool persistent, QWidget& widget) {
    QRectF touched;
    if (persistent) touched = persistent_.Put(mark);
    // Until something transient is drawn, the shown layer is a copy of the persistent one, made
    // when it is needed; a frame is not drawn twice.
    const bool apart = !persistent || !transient_shown_;
    if (persistent && !transient_shown_) {
      shown_behind_ = true;
    } else {
      touched = Shown().Put(mark);
      transient_shown_ = transient_shown_ || !persistent;
    }
    if (apart) NoteDifference(mark, touched);
    Invalidate(widget, touched.toAlignedRect());
  }

  /// After a Clear the shown layer takes back from the persistent one only what the transient
  /// drawing covered: a graph's traces are drawn anew with each measurement, and copying the whole
  /// graph each time cost as much as drawing them.
  Layer& Shown() {
    if (std::exchange(shown_behind_, false)) shown_.CopyFrom(persistent_, differ_);
    return shown_;
  }

  void Invalidate(QWidget& widget, const QRect& area) {
    if (stale_.contains(area)) return;
    constexpr int kLookAhead = 16;
    stale_ |= area.adjusted(-kLookAhead, -kLookAhead, kLookAhead, kLookAhead);
    widget.update(stale_);
  }

  Backdrop backdrop_;
  /// Lines that join on, not drawn yet.
  Path path_;
  bool path_persistent_ = false;
  Layer persistent_;
  /// The persistent drawing and the transient one, in the order in which they were drawn.
  Layer shown_;
  bool transient_shown_ = false;
  /// The persistent layer has drawing that the shown one lacks.
  bool shown_behind_ = false;
  /// Where the shown layer may differ from the persistent one.
  Differences differ_;
  /// What the widget has been asked to repaint. Asking anew for each segment of a trace would cost
  /// more than drawing it.
  QRect stale_;
};

Picture::Picture()
    : Container(new Painted([this](QPainter& painter, const QRegion& exposed) {
                  PaintPicture(painter, *this, layers_->TakeShown(*Widget()), exposed);
                }),
                Role::kDecoration, {.back = kWhite, .border = Border::kSingle}),
      layers_(std::make_unique<Layers>()) {
  Picture::PlaceWidget({});
  Picture::Restyle();
}

Picture::~Picture() = default;

void Picture::Restyle() {
  Container::Restyle();
  // On a solid back colour the picture covers every pixel of its own, so that what lies behind it,
  // the form and its frames, need not be painted first each time a trace is drawn.
  constexpr std::uint8_t kSolid = 255;
  Widget()->setAttribute(Qt::WA_OpaquePaintEvent, BackColor().alpha == kSolid);
}

void Picture::PlaceWidget(const Rect& bounds) {
  Container::PlaceWidget(bounds);
  layers_->Resize(Widget()->size(), *Widget());
}

Rect Picture::Surface() const {
  // A line along the right or the lower edge of the scale must fall on the last pixel, not beyond
  // it.
  constexpr Twips kShortOfEdge = 0.1;
  const QRect inside = InsideBorder(*this);
  return {inside.left() * kTwipsPerPixel, inside.top() * kTwipsPerPixel,
          std::max(0.0, inside.width() * kTwipsPerPixel - kShortOfEdge),
          std::max(0.0, inside.height() * kTwipsPerPixel - kShortOfEdge)};
}

void Picture::Put(const Mark& mark) { layers_->Put(mark, Persistent(), *Widget()); }

void Picture::Erase() { layers_->Erase(Persistent(), *Widget()); }

void Picture::MarkBackdrop(bool begins) {
  begins ? layers_->BeginBackdrop() : layers_->EndBackdrop(*Widget());
}

QImage Picture::PersistentImage() const {
  const QImage& layer = layers_->Persistent(*Widget());
  const QRect inside = InsideBorder(*this);
  QImage image(inside.size() * layer.devicePixelRatio(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.setDevicePixelRatio(layer.devicePixelRatio());
  image.fill(ToQt(BackColor() == kTransparent ? kWhite : BackColor()));
  QPainter(&image).drawImage(-inside.topLeft(), layer);
  return image;
}

}  // namespace forms
