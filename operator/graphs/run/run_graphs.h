#pragma once

#include <vector>

#include "operator/graphs/run/graph_cursor.h"
#include "operator/graphs/zoom_tool.h"

namespace quorvel {

inline bool InDualLayout() { return PgmParm.graph_layout == GraphLayout::kDual; }

/// A place for a graph and its note: the big one of the single layout, or one of the dual layout.
enum class Pane { kBig, kUpper, kLower };

enum class PaneCount { kOne, kOneOrBoth };

/// The panes that something is to be done with. In the dual layout a menu below `button` asks, and
/// Cancel gives none.
std::vector<Pane> AskForPanes(const forms::Control& button, PaneCount count);

struct RunGraphsDesign {
  RunGraphDesign big;
  RunGraphDesign upper;
  RunGraphDesign lower;
  forms::Button& zoom_button;
  std::string unit;
  /// What the graph routines call on the screen, the same for each graph.
  GraphPane hooks;
};

/// The buttons that change with the layout.
struct LayoutButtons {
  forms::Button& single;
  forms::Button& dual;
  forms::Button& upper_graph;
  forms::Button& upper_data;
  forms::Button& lower_graph;
};

/// The three graphs of a run screen. It takes the mouse events of their pictures and of the zoom
/// button. Make it when those are placed.
class RunGraphs {
 public:
  RunGraphs(const forms::Form& screen, const RunGraphsDesign& design);

  Graph GraphOf(Pane pane) const { return cursors_[static_cast<size_t>(pane)].Number(); }
  /// The graphs of the program's layout, from the top down.
  std::vector<Graph> Shown() const;

  /// Shows the pictures and the buttons of that layout, drops traces that cannot be measured, and
  /// makes the lowest the current graph unless one of them is.
  void LayOut(const LayoutButtons& buttons);
  /// Draws everything on the shown graphs anew. The current graph stays.
  void Redraw();
  /// Makes it the current graph, and draws it anew.
  void Redraw(Graph graph);

  /// In the dual layout it asks which graph, in a menu below `button`.
  void CopyToClipboard(const forms::Control& button);

  /// The operator has clicked a graph, other than to zoom in.
  std::function<void(Graph)> OnClick;
  /// The mouse on a graph, after the cursor has had it. A press that zooms in is not passed on.
  std::function<void(Graph, const forms::MouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;

 private:
  void Connect(GraphCursor& cursor);
  void Click(GraphCursor& cursor);

  std::array<GraphCursor, 3> cursors_;  ///< By pane.
  ZoomTool zoom_;
  bool zoomed_in_ = false;  ///< By the latest press.
  forms::Timer BusyTimer;
};

}  // namespace quorvel
