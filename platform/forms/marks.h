#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/forms/types.h"

// What a canvas turns its drawing calls into. Places are in twips from the surface's corner,
// finite, and not far outside it.

namespace forms {

enum class LineStyle { kSolid, kDashed, kDotted };

struct Pen {
  Color color = kBlack;
  int width = 1;  ///< In dots: logical pixels on the screen, 1/600 inch on paper.
  LineStyle style = LineStyle::kSolid;
  /// Set on the pixels without smoothing: sharp and quick to draw, for a line drawn anew often.
  bool crisp = false;
  bool operator==(const Pen&) const = default;
};

struct LineMark {
  Point from;
  Point to;
  Pen pen;
  bool operator==(const LineMark&) const = default;
};

/// Lines from each point to the next, as a layer gathers them; a canvas makes none.
struct PathMark {
  std::vector<Point> points;
  Pen pen;
  bool operator==(const PathMark&) const = default;
};

struct FigureMark {
  enum class Kind { kBox, kOval, kPolygon };

  Kind kind;
  std::vector<Point> corners;  ///< Of a box or an oval: the upper left and the lower right.
  Pen pen;
  Color fill;
  bool operator==(const FigureMark&) const = default;
};

struct TextMark {
  Point corner;  ///< The upper left.
  std::string text;
  Font font;
  Color color;
  /// A label: the lines and outlines drawn after it on the same surface leave its box blank.
  bool keeps_clear = false;
  bool operator==(const TextMark&) const = default;
};

using Mark = std::variant<LineMark, PathMark, FigureMark, TextMark>;

}  // namespace forms
