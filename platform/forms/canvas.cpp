/*
 * Turns drawing and printing calls in user units into marks in twips and hands them to Put. Input
 * that is not finite is dropped first; ToTwips then applies the scale or origin, and places far
 * outside the surface are cut or clamped before they become marks. The calls share position_,
 * which is kept in user units: drawing leaves it at the last point given, or a circle's centre,
 * and printing goes on from it.
 */
#include "platform/forms/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/detail/rendering.h"

namespace forms {
namespace {

constexpr int kWidestPen = 100;

/// Places are held within this, so that differences of them stay finite and exact to a twip.
constexpr Twips kHorizon = 1e14;
/// Marks are cut off this far outside the surface: a rasteriser works through every dash of a line,
/// seen or not, and has a limited range.
constexpr Twips kApron = 30000;

bool IsFinite(Point point) { return std::isfinite(point.x) && std::isfinite(point.y); }

Rect WithApron(const Rect& area) {
  return {area.left - kApron, area.top - kApron, area.width + 2 * kApron, area.height + 2 * kApron};
}

// The area must not have a negative width or height, which std::clamp does not allow.
Point Nearest(Point point, const Rect& area) {
  return {std::clamp(point.x, area.left, area.left + area.width),
          std::clamp(point.y, area.top, area.top + area.height)};
}

/// Moves `end` along the line to `other` until its `axis` lies within the limits.
void CutEnd(Point& end, Point other, double Point::*axis, double low, double high) {
  const double limit = std::clamp(end.*axis, low, high);
  if (limit == end.*axis) return;
  // From x = -100 to 300 with a lower limit of 0, share is 0.75 and the end moves to x = 0. The
  // divisor is not zero, because Cut has already turned away lines wholly on one side.
  const double share = (limit - other.*axis) / (end.*axis - other.*axis);
  end = {std::lerp(other.x, end.x, share), std::lerp(other.y, end.y, share)};
  end.*axis = limit;
}

/// Tells whether any of the line is left.
bool Cut(LineMark& line, double Point::*axis, double low, double high) {
  const auto [least, most] = std::minmax(line.from.*axis, line.to.*axis);
  if (most < low || least > high) return false;
  CutEnd(line.from, line.to, axis, low, high);
  CutEnd(line.to, line.from, axis, low, high);
  return true;
}

/// At least one, and an empty one after a break at the end.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // "a\r\nb\n" gives "a", "b" and an empty line. The views point into the caller's text and must
  // not outlive it.
  std::vector<std::string_view> lines;
  for (;;) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == text.npos) return lines;
    text.remove_prefix(end + (text.substr(end, 2) == "\r\n" ? 2 : 1));
  }
}

}  // namespace

void Canvas::Reset() {
  // This also drops any scale that was set.
  SetOrigin({});
  position_ = {};
  width_ = 1;
  style_ = LineStyle::kSolid;
  crisp_ = false;
  fill_ = kTransparent;
  text_color_ = kBlack;
  text_font_ = {};
  tab_width_ = kUsualTabWidth;
  labelling_ = false;
}

Rect Canvas::Scale() const { return ScaleOn(Surface()); }

Rect Canvas::ScaleOn(const Rect& surface) const {
  if (scale_) return *scale_;
  // With an origin of (200, 100) the user's (0, 0) lies 200 twips right of and 100 below the
  // surface's corner.
  return {-origin_.x, -origin_.y, surface.width, surface.height};
}

void Canvas::SetScale(const Rect& edges) {
  // A zero width or height is refused and the former scale stays. A negative one is accepted and
  // mirrors the axis, which is why sizes further down take std::abs.
  if (IsFinite({edges.left, edges.top}) && std::isnormal(edges.width) &&
      std::isnormal(edges.height)) {
    scale_ = edges;
  }
}

void Canvas::SetOrigin(Point twips) {
  if (!IsFinite(twips)) return;
  scale_.reset();
  origin_ = twips;
}

Point Canvas::TwipsPerUnit(const Rect& surface) const {
  if (!scale_) return {1, 1};
  // A surface 6000 twips wide with a scale of 100 gives 60 twips a unit. The least of one dot
  // keeps an empty surface from giving a zero that FromTwips would divide by.
  return {std::max(surface.width, dot_) / scale_->width,
          std::max(surface.height, dot_) / scale_->height};
}

Point Canvas::ToTwips(Point user) const { return ToTwips(user, Surface()); }

Point Canvas::ToTwips(Point user, const Rect& surface) const {
  const Rect scale = ScaleOn(surface);
  const Point unit = TwipsPerUnit(surface);
  return Nearest(
      {surface.left + (user.x - scale.left) * unit.x, surface.top + (user.y - scale.top) * unit.y},
      {-kHorizon, -kHorizon, 2 * kHorizon, 2 * kHorizon});
}

Point Canvas::FromTwips(Point twips) const {
  const Rect surface = Surface();
  const Rect scale = Scale();
  const Point unit = TwipsPerUnit();
  return {scale.left + (twips.x - surface.left) / unit.x,
          scale.top + (twips.y - surface.top) / unit.y};
}

void Canvas::Clear() {
  Erase();
  position_ = {};
}

void Canvas::BeginBackdrop() {
  // Set before Clear and reset after the last MarkBackdrop, so the erasing and both marks run with
  // it on.
  persistent_ = true;
  Clear();
  MarkBackdrop(true);
}

void Canvas::EndBackdrop() {
  MarkBackdrop(false);
  persistent_ = false;
}

void Canvas::SetDrawWidth(int dots) { width_ = std::clamp(dots, 1, kWidestPen); }

void Canvas::MoveTo(Point to) {
  if (IsFinite(to)) position_ = to;
}

void Canvas::DrawLine(Point from, Point to, Color color) {
  if (!IsFinite(from) || !IsFinite(to)) return;
  position_ = to;
  const Rect surface = Surface();
  LineMark line{ToTwips(from, surface), ToTwips(to, surface), PenOf(color)};
  const Rect room = WithApron(surface);
  // The cut in y works on ends already cut in x, so the line keeps its slope.
  if (Cut(line, &Point::x, room.left, room.left + room.width) &&
      Cut(line, &Point::y, room.top, room.top + room.height)) {
    Put(line);
  }
}

void Canvas::PutFigure(FigureMark::Kind kind, std::vector<Point> corners, Color outline) {
  const Rect room = WithApron(Surface());
  // Corners are clamped one by one, not cut along the edges. The visible part of a box stays the
  // same, as a side outside the surface remains outside.
  for (Point& corner : corners) corner = Nearest(corner, room);
  Pen pen = PenOf(outline);
  pen.crisp = false;
  Put(FigureMark{kind, std::move(corners), pen, fill_});
}

void Canvas::DrawBox(Point corner, Point opposite, Color outline) {
  if (!IsFinite(corner) || !IsFinite(opposite)) return;
  position_ = opposite;
  const Point a = ToTwips(corner);
  const Point b = ToTwips(opposite);
  // Sorted because the caller may give the corners in either order and a mirrored scale swaps
  // them.
  PutFigure(FigureMark::Kind::kBox,
            {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}},
            outline);
}

void Canvas::DrawCircle(Point centre, double radius, Color outline) {
  if (!IsFinite(centre) || !std::isfinite(radius)) return;
  position_ = centre;
  const Point at = ToTwips(centre);
  // The horizontal unit serves both axes, so the circle stays round under unequal scales. At 60
  // twips a unit a radius of -2 reaches 120.
  const Twips reach = std::min(std::abs(radius * TwipsPerUnit().x), kHorizon);
  PutFigure(FigureMark::Kind::kOval, {{at.x - reach, at.y - reach}, {at.x + reach, at.y + reach}},
            outline);
}

void Canvas::DrawPolygon(std::span<const Point> corners, Color outline) {
  if (corners.empty() || !std::ranges::all_of(corners, IsFinite)) return;
  position_ = corners.back();
  std::vector<Point> placed;
  for (const Point corner : corners) placed.push_back(ToTwips(corner));
  PutFigure(FigureMark::Kind::kPolygon, std::move(placed), outline);
}

// Calls write for each run between tabs with the place where it starts, and returns where the line
// ends. Printing and measuring both go through here, so their widths agree.
template <class Write>
Twips Canvas::LayOut(std::string_view line, Twips start, Write write) const {
  for (Twips x = start;;) {
    const std::string_view run = line.substr(0, line.find('\t'));
    write(run, x);
    x += RunWidth(run, text_font_, dot_);
    if (run.size() == line.size()) return x;
    line.remove_prefix(run.size() + 1);
    // A tab moves on even from a stop: with stops 1000 apart, 300 goes to 1000 and 1000 to 2000.
    x = (std::floor(x / tab_width_) + 1) * tab_width_;
  }
}

void Canvas::PrintLine(std::string_view line) {
  if (line.empty()) return;
  // Surface, margin and start are read after this call, so that they take in anything it changes.
  MakeRoomForLine(ToTwips(position_).y + LineHeight(text_font_, dot_));

  const Rect room = WithApron(Surface());
  // Tab stops count from the user's x = 0, so columns line up wherever a line starts.
  const Twips margin = ToTwips({}).x;
  const Point start = ToTwips(position_);
  const Twips end = LayOut(line, start.x - margin, [&](std::string_view run, Twips x) {
    const Point corner{margin + x, start.y};
    // A run that starts beyond the apron is left out, but its width still counts for those after
    // it.
    if (run.empty() || Nearest(corner, room) != corner) return;
    Put(TextMark{corner, std::string(run), text_font_, text_color_, labelling_});
  });
  MoveTo({end / TwipsPerUnit().x, position_.y});
}

void Canvas::NextLine() {
  // The unit keeps its sign: at -60 twips a unit, a line of 240 changes y by -4, which is still
  // downwards on the surface.
  MoveTo({0, position_.y + LineHeight(text_font_, dot_) / TwipsPerUnit().y});
}

void Canvas::PrintOn(std::string_view text) {
  const std::vector<std::string_view> lines = SplitLines(text);
  for (size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) NextLine();
    PrintLine(lines[index]);
  }
}

void Canvas::Print(std::string_view text) {
  PrintOn(text);
  NextLine();
}

void Canvas::PrintAt(Point corner, std::string_view text) {
  if (!IsFinite(corner)) return;
  position_ = corner;
  Print(text);
}

double Canvas::TextWidth(std::string_view text) const {
  Twips widest = 0;
  for (const std::string_view line : SplitLines(text)) {
    widest = std::max(widest, LayOut(line, 0, [](std::string_view, Twips) {}));
  }
  return widest / std::abs(TwipsPerUnit().x);
}

double Canvas::TextHeight(std::string_view text) const {
  // Empty text is one line high, and "a\n" two.
  return SplitLines(text).size() * LineHeight(text_font_, dot_) / std::abs(TwipsPerUnit().y);
}

}  // namespace forms
