/*
 * Builds the arrow pictures for the gain and frequency buttons. Nothing is drawn here: each
 * function picks its polygons and colour and returns a drawing that fills them when it is handed a
 * canvas.
 */
#include "operator/sine/run/pictures.h"

#include <vector>

#include "operator/common/panel_style.h"
#include "platform/forms/canvas.h"

namespace quorvel {
namespace {

using Outline = std::vector<forms::Point>;

/// Pointing right.
std::vector<Outline> OutlinesOf(ArrowFace face) {
  switch (face) {
    case ArrowFace::kMove: return {{{25, 20}, {80, 50}, {25, 80}}};
    case ArrowFace::kStopSweep:
      return {{{10, 24}, {22, 24}, {22, 76}, {10, 76}},
              {{30, 24}, {42, 24}, {42, 76}, {30, 76}},
              {{52, 24}, {94, 50}, {52, 76}}};
    case ArrowFace::kJumpToEnd:
      return {{{20, 24}, {68, 50}, {20, 76}}, {{70, 24}, {80, 24}, {80, 76}, {70, 76}}};
  }
  return {};
}

forms::Drawing Filled(std::vector<Outline> outlines, forms::Color color) {
  // The drawing is called after this function has returned, so it must own its outlines and not
  // refer to the caller's.
  return [outlines = std::move(outlines), color](forms::Canvas& canvas) {
    canvas.SetFillColor(color);
    for (const Outline& outline : outlines) canvas.DrawPolygon(outline, color);
  };
}

}  // namespace

forms::Drawing GainArrow(Direction direction) {
  const Outline up{{20, 76}, {50, 22}, {80, 76}}, down{{20, 24}, {50, 78}, {80, 24}};
  return Filled({direction == Direction::kUp ? up : down}, style::kTitleBlue);
}

forms::Drawing FrequencyArrow(Direction direction, ArrowFace face) {
  std::vector<Outline> outlines = OutlinesOf(face);
  if (direction == Direction::kDown) {
    for (Outline& outline : outlines) {
      // Mirrors the right-pointing shape for the downward direction. On a side of 100 an x of 25
      // becomes 75, and y stays.
      for (forms::Point& corner : outline) corner.x = forms::kDrawingSide - corner.x;
    }
  }
  return Filled(outlines, face == ArrowFace::kStopSweep ? style::kGoodGreen : style::kTitleBlue);
}

}  // namespace quorvel
