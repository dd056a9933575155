/*
 * Draws the program of a sine test from its break point table: acceleration, velocity,
 * displacement and the force limit, as far as the graph's settings ask for them. SinGph is the way
 * in. It draws between BeginReferences and EndReferences, and only with a usable scale and a
 * filled first row. DrawReferences picks the curves, and DrawCurve walks the same rows for each of
 * them, converting the stored level to the quantity shown.
 */
#include <algorithm>

#include "operator/graphs/drawing.h"
#include "operator/graphs/overlay.h"

namespace quorvel {
namespace {

using forms::LineStyle;
using forms::Point;

// `level` turns a stored acceleration into the plotted quantity; the acceleration curve hands it
// back unchanged.
struct Curve {
  double (*level)(double acceleration, double frequency, Units units);
  forms::Color color;
  bool is_acceleration = false;
};

constexpr Curve kDisplacement{PlottedDisplacement, forms::kBlack};
constexpr Curve kVelocity{PlottedVelocity, forms::Rgb(0, 192, 192)};
constexpr Curve kAcceleration{[](double level, double, Units) { return level; }, forms::kRed, true};

bool InSteps() {
  return PgmTbl.sweep_mode == SwpMode::kStepBreakPoint || PgmTbl.sweep_mode == SwpMode::kCalibrate;
}

// A SinBkptLast of -1 gives 0, so the first row is read even then.
int LastRow() { return std::clamp(SinBkptLast, 0, kSavedBreakPoints); }

void DrawStepMarker(const Curve& curve, Point at, bool selected) {
  GphPic->SetDrawWidth(curve.is_acceleration && !selected ? 1 : 2);
  GphCircle(at, selected ? forms::kRed : curve.color);
}

// `at` is a copy: only the circle is held at the edge, while the line keeps its true height.
void DrawBreakPoint(const Curve& curve, Point at, bool selected) {
  // The operator edits the acceleration, so its points stay in sight.
  if (curve.is_acceleration) at.y = std::clamp(at.y, 0.0, GphTbl[GphNum].height);
  GphPic->SetDrawWidth(selected ? 3 : 2);
  GphPic->DrawCircle(at, kBreakPointRadius, selected ? forms::kRed : forms::kBlack);
}

void DrawCurve(const Curve& curve, const LogScale& scale) {
  const bool editing = IsProgramGraph(GphNum);
  const bool solid = editing || (curve.is_acceleration && InSteps());
  std::optional<Point> previous;
  for (int row = 0; row <= LastRow(); ++row) {
    const BreakPoint& point = BkptTbl[row];
    if (point.IsEmpty()) {
      // An empty row breaks the line, as the next filled row has no predecessor to join.
      previous.reset();
      continue;
    }
    const Point at =
        scale.At(point.frequency, curve.level(point.level, point.frequency, Vsys.units));
    const bool selected = editing && row == SinBkptSel;
    GphPic->SetDrawStyle(solid ? LineStyle::kSolid : LineStyle::kDotted);
    GphPic->SetDrawWidth(1);
    if (InSteps()) {
      DrawStepMarker(curve, at, selected);
    } else {
      if (previous) GphLine(*previous, at, curve.color, LineTarget::kGraph);
      if (editing) DrawBreakPoint(curve, at, selected);
    }
    // Tested after drawing, so the segment that crosses the right edge still appears.
    if (at.x >= GphTbl[GphNum].width) return;
    previous = at;
  }
}

void DrawForceLimit(const LogScale& scale) {
  // The axis is in levels, so a limit of 500 at a force scale of 100 is drawn at 5.
  const double y = scale.Y(SinForceLim / SinForceScale());
  // Pinned to an edge it would show a limit that is not the test's.
  if (y < 0 || y > scale.height) return;
  GphPic->SetDrawWidth(1);
  GphPic->SetDrawStyle(LineStyle::kDotted);
  GphLine({scale.X(BkptTbl[0].frequency), y}, {scale.X(BkptTbl[LastRow()].frequency), y},
          kForceColor, LineTarget::kGraph);
}

void DrawReferences(const GraphSettings& graph, const LogScale& scale) {
  const bool levels = !IsTransferFunction(graph.trace1);
  if (levels && graph.show_abort_or_displacement) DrawCurve(kDisplacement, scale);
  if (levels && graph.show_alarm_or_velocity) DrawCurve(kVelocity, scale);
  if (graph.show_force && SinForceCtl) DrawForceLimit(scale);
  if (levels && graph.show_reference) DrawCurve(kAcceleration, scale);
}

}  // namespace

void SinGph() {
  if (BeginReferences()) {
    const std::optional<LogScale> scale = UseScale(GphNum);
    if (scale && !BkptTbl[0].IsEmpty()) DrawReferences(GphTbl[GphNum], *scale);
    EndReferences();
  }
  if (!PrtFlag || IsProgramGraph(GphNum)) ShowFreq();
}

}  // namespace quorvel
