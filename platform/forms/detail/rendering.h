#pragma once

#include <QIcon>
#include <QPainter>
#include <QRegion>
#include <optional>
#include <string_view>

#include "platform/forms/marks.h"

// Marks on a QPainter. `dot` is the size of the painter's unit.

namespace forms {

inline constexpr Twips kPaperDot = 1440.0 / 600;

Twips RunWidth(std::string_view run, const Font& font, Twips dot);
Twips LineHeight(const Font& font, Twips dot);

/// Slanting lines that go on from one another in the same thin solid pen, handed to the painter in
/// one call: a trace of a thousand segments so costs a fraction of a call for each, and it looks
/// the same. Upright lines that go on along one row or column, as a trace does where it runs along
/// the edge of its plot, become one line.
class Path {
 public:
  /// Takes the line if it goes on from the last one taken, or if none is held.
  bool Take(const LineMark& line);
  bool Empty() const { return points_.empty(); }

  /// What it holds, which it forgets: one line, or a path of more.
  Mark Release();

 private:
  /// Whether the upright line carries on in the direction of those held.
  bool GoesOn(const LineMark& line) const;

  std::vector<Point> points_;
  Pen pen_;
  bool upright_ = false;
};

/// The boxes of the labels on one surface, in the painter's units.
/// They clip the painter that draws the surface while a line that comes near one is drawn, and
/// lift that clip for anything else.
class Labels {
 public:
  /// What a label's box is made when it is written: transparent on a layer, white on paper.
  explicit Labels(QColor ground = Qt::transparent) : ground_(ground) {}
  /// Takes the boxes; the clip stays with the painter that each was made for.
  Labels& operator=(const Labels& other);

  bool Empty() const { return boxes_.isEmpty(); }
  /// Blanks the box on `painter` and keeps it.
  void Add(QPainter& painter, const QRectF& box);
  /// Whether a box lies in `area`, or part of one.
  bool Meet(const QRect& area) const;
  /// What is left of `area` beside the boxes.
  QRegion Outside(const QRect& area) const;

  void ClipTo(QPainter& painter);
  /// Before the painter ends, or draws anything that the labels do not clip.
  void Unclip(QPainter& painter);

 private:
  static void TakeOnClip(QPainter& painter);

  QColor ground_;
  QRegion boxes_;
  /// All but the boxes: where a line may be drawn. Made when it is needed.
  std::optional<QRegion> elsewhere_;
  bool clipping_ = false;
};

/// Returns the area that it may have touched, in the painter's units. With `labels`, a line or an
/// outline leaves their boxes blank, and a text that keeps clear joins them.
QRectF Render(QPainter& painter, const Mark& mark, Twips dot, Labels* labels = nullptr);

/// Runs `drawing` on an area of a widget or an image.
void Render(QPainter& painter, const Drawing& drawing, const QRect& area);
QIcon RenderIcon(const Drawing& drawing);

}  // namespace forms
