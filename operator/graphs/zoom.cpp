/*
 * Redraws the current graph from its settings, and zooms by changing those settings. GphZoomIn
 * saves a copy before it narrows the ranges, and GphZoomOut takes the ranges back from that copy.
 * Both end in GphRedraw, which calls GphLogScale before the cursor is placed again.
 */
#include "operator/graphs/drawing.h"
#include "operator/graphs/geometry.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

/// Each graph as it was before its last zoom-in.
PerGraph<std::optional<GraphSettings>> ZoomBak;

void PlaceCursorFromReadOuts(Graph graph) {
  const GraphPane& pane = PaneOf(graph);
  const std::optional<LogScale> scale = ScaleOf(GphTbl[graph]);
  if (!scale || !pane.cursor_frequency || !pane.cursor_level) return;
  const double frequency = text::LeadingNumber(pane.cursor_frequency->Caption());
  const double level = text::LeadingNumber(pane.cursor_level->Caption());
  // Zero or less has no place on a logarithmic axis, so the cursor then keeps its old coordinate.
  if (frequency > 0) CrossX[graph] = text::ToSingle(scale->X(frequency));
  if (level > 0) CrossY[graph] = text::ToSingle(scale->Y(level));
}

}  // namespace

void GphRedraw() {
  const Graph graph = GphNum;
  if (graph == kShockTimeGraph) return;
  GphLogScale(graph);
  if (CrossOn[graph]) PlaceCursorFromReadOuts(graph);

  GphFrame();
  if (KindOf(graph) == TestKind::kShock) return;
  const bool random = KindOf(graph) == TestKind::kRandom;
  random ? RanGph() : SinGph();
  if (const auto& stamp = PaneOf(graph).stamp_cursor; stamp && CrossBox[graph]) stamp();
  if (random && !IsProgramGraph(graph)) RanLogGph();
  if (const auto& draw = PaneOf(graph).draw_traces) draw();
}

void GphZoomIn(forms::Point at) {
  GraphSettings& graph = GphTbl[GphNum];
  // Each zoom-in overwrites the copy, so after two in a row GphZoomOut returns to the first zoomed
  // view.
  ZoomBak[GphNum] = graph;
  graph = ZoomedIn(graph, at, Axes, KindOf(GphNum));
  GphRedraw();
}

void GphZoomOut() {
  const std::optional<GraphSettings>& before = ZoomBak[GphNum];
  if (!before) return;
  GphTbl[GphNum].TakeRanges(*before);
  GphRedraw();
}

}  // namespace quorvel
