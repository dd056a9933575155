/*
 * Answers a test's questions about the recorded marks: which pen passes a point, where the ovals
 * are centred, which texts have a colour. Each call filters all marks anew.
 */
#include "tests/operator/graphs/recorder.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::optional<forms::Pen> Recorder::PenAt(forms::Color color, forms::Point at) const {
  for (const auto& [from, to, pen] : Lines(color)) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double along = ((at.x - from.x) * dx + (at.y - from.y) * dy) / (dx * dx + dy * dy);
    // Holds the nearest point on the segment itself; otherwise a point on the line's extension
    // would count as lying on it.
    const double share = std::clamp(along, 0.0, 1.0);
    if (std::hypot(from.x + share * dx - at.x, from.y + share * dy - at.y) < 1) return pen;
  }
  return std::nullopt;
}

std::vector<forms::Point> Recorder::Circles(forms::Color color) const {
  std::vector<forms::Point> centres;
  for (const auto& [kind, corners, pen, fill] : All<forms::FigureMark>()) {
    if (kind != forms::FigureMark::Kind::kOval || pen.color != color) continue;
    // Midway between two opposite corners, whichever comes first.
    centres.push_back({(corners[0].x + corners[1].x) / 2, (corners[0].y + corners[1].y) / 2});
  }
  return centres;
}

std::vector<std::string> Recorder::Texts(forms::Color color) const {
  std::vector<std::string> texts;
  for (const forms::TextMark& text : All<forms::TextMark>()) {
    if (text.color == color) texts.push_back(text.text);
  }
  return texts;
}

}  // namespace quorvel
