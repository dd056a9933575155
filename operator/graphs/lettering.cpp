#include "operator/graphs/lettering.h"

#include <algorithm>

namespace quorvel {
namespace {

constexpr double kRightMargin = 20;
constexpr double kGap = 100;
/// The share of a line's height that is air, and may lie over another line's.
constexpr double kAir = 0.2;

/// `apart` is the least room to be left between the two across the page.
bool Collide(const forms::Rect& a, const forms::Rect& b, double apart = 0) {
  const double across =
      std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left) + apart;
  const double down = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return across > 0 && down > kAir * std::min(a.height, b.height);
}

}  // namespace

forms::Rect Lettering::Place(forms::Point corner, const TextLine& line) const {
  double width = 0;
  for (const TextRun& run : line) width += canvas_.TextWidth(run.text);
  const double left =
      corner.x < width_ ? std::min(corner.x, width_ - kRightMargin - width) : corner.x;
  return {left, corner.y, width, LineHeight()};
}

void Lettering::Write(forms::Point corner, const TextLine& line) {
  const forms::Rect place = Place(corner, line);
  taken_.push_back(place);
  canvas_.MoveTo({place.left, place.top});
  for (const TextRun& run : line) {
    canvas_.SetTextColor(run.color);
    canvas_.PrintOn(run.text);
  }
  canvas_.SetTextColor(forms::kBlack);
}

double Lettering::ClearPlace(forms::Point corner, const TextLine& line, Side side) const {
  const forms::Rect wanted = Place(corner, line);
  const forms::Rect spaced{wanted.left - kGap, wanted.top, wanted.width + 2 * kGap, wanted.height};
  double left = wanted.left;
  for (const forms::Rect& other : taken_) {
    if (!Collide(spaced, other)) continue;
    left = side == Side::kLeft ? std::min(left, other.left - kGap - wanted.width)
                               : std::max(left, other.left + other.width + kGap);
  }
  return left;
}

void Lettering::WriteIfClear(forms::Point corner, const TextLine& line) {
  const forms::Rect place = Place(corner, line);
  // Texts that touch read as one: a label beside the legend would seem to be part of it.
  const double blank = canvas_.TextWidth(" ");
  const auto in_the_way = [&](const forms::Rect& other) { return Collide(place, other, blank); };
  if (std::ranges::none_of(taken_, in_the_way)) Write(corner, line);
}

}  // namespace quorvel
