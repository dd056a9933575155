/*
 * Connects the three graphs of a run screen to the mouse, and redraws them through the shared
 * current graph. Each press goes to the zoom tool first, and `zoomed_in_` carries its answer to
 * the moves, click and double-click that follow, so that a zooming press does not also work the
 * cursor. `GphRedraw` draws whichever graph is current, so a graph is selected before it is drawn.
 * The methods that draw on the way to something else select the earlier graph again.
 */
#include "operator/graphs/run/run_graphs.h"

#include <algorithm>

#include "operator/common/choice_menu.h"
#include "operator/graphs/drawing.h"
#include "operator/graphs/run/trace_choice.h"
#include "platform/forms/clipboard.h"

namespace quorvel {
namespace {

constexpr std::chrono::milliseconds kZoomPatience{1000};
/// A burst of clicks must not keep the control loop waiting behind its redraws.
constexpr std::chrono::milliseconds kTimeBetweenClicks{1000};

void MakeCurrent(Graph graph) {
  SelectGraph(graph);
  SelectDataGraph(graph);
}

}  // namespace

std::vector<Pane> AskForPanes(const forms::Control& button, PaneCount count) {
  if (!InDualLayout()) return {Pane::kBig};
  const std::vector<Offer<std::vector<Pane>>> offers = {
      {{Pane::kUpper}, "DualGphUpr", "&Upper Graph"},
      {{Pane::kLower}, "DualGphLwr", "&Lower Graph"},
      {{Pane::kUpper, Pane::kLower}, "DualGphBth", "&Both Graphs", count == PaneCount::kOneOrBoth},
  };
  // Cancel leaves no value, which becomes an empty list, so callers must expect one.
  return AskBelow(button, offers, "DualGphCncl").value_or(std::vector<Pane>());
}

// The cursors are built in place inside the array. Their hooks and the callbacks of `Connect` hold
// addresses of its elements, so this object must stay where it is.
RunGraphs::RunGraphs(const forms::Form& screen, const RunGraphsDesign& design)
    : cursors_{{{design.big, design.unit, design.hooks},
                {design.upper, design.unit, design.hooks},
                {design.lower, design.unit, design.hooks}}},
      zoom_(screen, design.zoom_button,
            {&design.big.picture, &design.upper.picture, &design.lower.picture}, kZoomPatience),
      BusyTimer(screen, kTimeBetweenClicks) {
  BusyTimer.OnTimer = [this] { BusyTimer.SetEnabled(false); };
  for (GraphCursor& cursor : cursors_) Connect(cursor);
}

void RunGraphs::Connect(GraphCursor& cursor) {
  forms::Picture& picture = cursor.Picture();
  picture.SetMousePointer(forms::Pointer::kCross);
  picture.OnMouseDown = [this, &cursor](const forms::MouseEvent& mouse) {
    zoomed_in_ = zoom_.Press(cursor.Number(), mouse.at);
    if (zoomed_in_) return;
    cursor.Press(mouse.at);
    if (OnMouseDown) OnMouseDown(cursor.Number(), mouse);
  };
  picture.OnMouseMove = [this, &cursor](const forms::MouseEvent& mouse) {
    zoom_.Move(mouse.at);
    // `Fix` sets `CrossBox`, so a fixed cursor keeps its read-outs even if the pointer moves with
    // the button down.
    const bool reading = mouse.button == forms::MouseButton::kLeft && !CrossBox[cursor.Number()];
    if (reading && !zoomed_in_) cursor.ReadOut(mouse.at);
    if (OnMouseMove) OnMouseMove(cursor.Number(), mouse);
  };
  picture.OnMouseUp = [this, &cursor](const forms::MouseEvent& mouse) {
    cursor.Release();
    if (OnMouseUp) OnMouseUp(cursor.Number(), mouse);
  };
  picture.OnClick = [this, &cursor] { Click(cursor); };
  picture.OnDblClick = [this, &cursor] {
    if (zoomed_in_) return;
    cursor.Fix();
    Redraw(cursor.Number());
  };
}

void RunGraphs::Click(GraphCursor& cursor) {
  // The timer runs once per accepted click: of clicks at 0, 400 and 1100 ms, the second is dropped
  // and the third counts.
  if (zoomed_in_ || BusyTimer.Enabled()) return;
  BusyTimer.SetEnabled(true);
  if (OnClick) OnClick(cursor.Number());
  // The cursor goes before the redraw, which would otherwise draw a fixed one again.
  cursor.Remove();
  Redraw(cursor.Number());
}

std::vector<Graph> RunGraphs::Shown() const {
  if (!InDualLayout()) return {GraphOf(Pane::kBig)};
  return {GraphOf(Pane::kUpper), GraphOf(Pane::kLower)};
}

void RunGraphs::LayOut(const LayoutButtons& buttons) {
  const bool dual = InDualLayout();
  buttons.single.SetEnabled(dual);
  buttons.dual.SetEnabled(!dual);
  buttons.upper_graph.SetVisible(dual);
  buttons.upper_data.SetVisible(dual);
  buttons.lower_graph.SetCaption(dual ? "Lower &Graph" : "&Graph");

  const std::vector<Graph> shown = Shown();
  // The traces are checked before anything is drawn, against the channels that are on now.
  for (const Graph graph : shown) DataSrcChk(GphTbl[graph], ChanTbl);
  for (GraphCursor& cursor : cursors_) {
    cursor.Picture().SetVisible(std::ranges::count(shown, cursor.Number()) > 0);
  }
  // `shown` has one or two graphs, so there is a last one to fall back on.
  MakeCurrent(std::ranges::count(shown, GphNum) > 0 ? GphNum : shown.back());
}

void RunGraphs::Redraw() {
  // Each redraw below changes `GphNum`, so it is noted first.
  const Graph current = GphNum;
  for (const Graph graph : Shown()) Redraw(graph);
  MakeCurrent(current);
}

void RunGraphs::Redraw(Graph graph) {
  MakeCurrent(graph);
  GphRedraw();
}

void RunGraphs::CopyToClipboard(const forms::Control& button) {
  const std::vector<Pane> panes = AskForPanes(button, PaneCount::kOne);
  if (panes.empty()) return;
  const Pane pane = panes.front();
  const Graph current = GphNum;
  // `GphClip` is up only for the drawing that is copied. The second redraw runs with the flag down
  // while the same graph is still current, so the screen gets its usual picture back before the
  // earlier graph is selected.
  GphClip = true;
  Redraw(GraphOf(pane));
  forms::CopyToClipboard(*PaneOf(GraphOf(pane)).picture);
  GphClip = false;
  GphRedraw();
  MakeCurrent(current);
}

}  // namespace quorvel
