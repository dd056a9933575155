/*
 * Draws the pieces of a plot on shared canvases: clipped segments, step markers, the cursor, and
 * the pen set-up around a graph's references. GphLine takes a segment's ends from the BandX and
 * BandY globals and leaves the drawn heights there. EndReferences uses GphPic without a check, so
 * it may follow only a BeginReferences that returned true.
 */
#include "operator/graphs/overlay.h"

#include "platform/forms/printer.h"

namespace quorvel {
namespace {

using forms::Point;

constexpr double kStepMarkerRadius = 50;

struct Corner {
  double width;
  double height;
};

/// The cursor's level stands in the upper left corner, its frequency in the lower right.
constexpr Corner kLevelReadOut{1300, 513};
constexpr Corner kRandomFrequencyReadOut{880, 730};
constexpr Corner kSineFrequencyReadOut{1160, 460};

LineWindow WindowOf(LineTarget target) {
  const GraphSettings& graph = GphTbl[target == LineTarget::kGraph ? GphNum : DatGphNum];
  LineWindow window{graph.width, 0, graph.height};
  if (target == LineTarget::kGraph || !CrossOn[DatGphNum]) return window;

  const Corner frequency =
      KindOf(DatGphNum) == TestKind::kRandom ? kRandomFrequencyReadOut : kSineFrequencyReadOut;
  // The limit holds for the whole segment as soon as it reaches the read-out's columns. On a sine
  // plot 10000 wide, one whose BandX2 exceeds 8840 is cut 460 above the bottom. Both tests take
  // the segment as running from left to right.
  if (BandX2 > graph.width - frequency.width) window.bottom -= frequency.height;
  if (BandX1 < kLevelReadOut.width) window.top = kLevelReadOut.height;
  return window;
}

bool Within(double place, double extent) { return 0 <= place && place <= extent; }

// A zoom can leave the cursor outside the plot, and paper has no edge there to hide it.
void DrawCursor(forms::Canvas& canvas, const GraphSettings& graph, Point at) {
  if (Within(at.y, graph.height)) canvas.DrawLine({0, at.y}, {graph.width, at.y}, forms::kBlue);
  if (Within(at.x, graph.width)) canvas.DrawLine({at.x, 0}, {at.x, graph.height}, forms::kBlue);
}

}  // namespace

void GphLine(forms::Color color, LineTarget target) {
  forms::Canvas* canvas = target == LineTarget::kGraph ? GphPic : DatPic;
  const Corners corners = ClipSegment({BandX1, BandY1}, {BandX2, BandY2}, WindowOf(target));
  if (!canvas || corners.empty()) return;

  canvas->MoveTo(corners.front());
  for (size_t index = 1; index < corners.size(); ++index) canvas->LineTo(corners[index], color);
  // ClipSegment leans an upright segment by one unit, and the end is moved to match.
  if (BandX2 == BandX1) BandX2 += 1;
  BandY1 = corners.front().y;
  BandY2 = corners.back().y;
  // Corners run from left to right, so the swap keeps BandY1 with BandX1 when the ends were given
  // the other way round.
  if (BandX2 < BandX1) std::swap(BandY1, BandY2);
  if (GphPic) GphPic->SetDrawStyle(forms::LineStyle::kSolid);
}

void GphLine(Point from, Point to, forms::Color color, LineTarget target) {
  BandX1 = from.x;
  BandY1 = from.y;
  BandX2 = to.x;
  BandY2 = to.y;
  GphLine(color, target);
}

void GphCircle(Point centre, forms::Color color) {
  const GraphSettings& graph = GphTbl[GphNum];
  if (GphPic && Within(centre.x, graph.width) && Within(centre.y, graph.height)) {
    GphPic->DrawCircle(centre, kStepMarkerRadius, color);
  }
}

std::optional<LogScale> UseScale(Graph graph) {
  const std::optional<LogScale> scale = ScaleOf(GphTbl[graph]);
  GphXScl = scale ? scale->x_scale : 0;
  GphYScl = scale ? scale->y_scale : 0;
  return scale;
}

bool BeginReferences() {
  if (PrtFlag) GphPic = &forms::Printer::Get();
  if (!GphPic) return false;
  GphPic->SetPersistent(!IsProgramGraph(GphNum));
  // A printed page is neither cleared nor made the graph that data goes to.
  if (IsProgramGraph(GphNum) && !PrtFlag) {
    GphPic->Clear();
    DatGphNum = GphNum;
  }
  GphPic->SetDrawStyle(forms::LineStyle::kSolid);
  GphPic->SetFillColor(forms::kTransparent);
  return true;
}

void EndReferences() {
  GphPic->SetDrawStyle(forms::LineStyle::kSolid);
  GphPic->SetDrawWidth(1);
  // The cursor is drawn before persistence is switched off, so it gets the same mode as the
  // references.
  if (!IsProgramGraph(GphNum) && CrossOn[GphNum]) {
    DrawCursor(*GphPic, GphTbl[GphNum], {CrossX[GphNum], CrossY[GphNum]});
  }
  GphPic->SetPersistent(false);
}

}  // namespace quorvel
