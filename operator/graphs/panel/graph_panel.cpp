/*
 * Toggles the one settings panel that the Graph buttons share. A click flips GphMnuOpen first and
 * then either hides the panel or selects the graph, fills the panel and shows it. The selection
 * has to come before Setup, which takes its graph from GphNum and not from a parameter.
 */
#include "operator/graphs/panel/graph_panel.h"

#include "operator/graphs/contract.h"
#include "operator/graphs/panel/gph_mnu_form.h"

namespace quorvel {
namespace {

/// From the screen's corner: beside the Graph button of that graph.
forms::Point PanelOffset(Graph graph) {
  switch (graph) {
    case kRandomUpperGraph: return {9750, 1400};
    case kRandomLowerGraph:
    case kRandomBigGraph: return {9750, 5400};
    case kSineUpperGraph: return {6300, 600};
    case kSineLowerGraph:
    case kSineBigGraph: return {6300, 5100};
    default: return {5000, 900};
  }
}

}  // namespace

void GraphButton_MouseDown(const forms::MouseEvent& event) {
  if (event.modifiers == forms::kCtrl) GphAutoReq = true;
}

void GraphButton_Click(const forms::Form& screen, Graph graph) {
  GphMnuOpen = !GphMnuOpen;
  if (!GphMnuOpen) return HideGraphPanel();

  const TestKind kind = KindOf(graph);
  if (kind != TestKind::kShock && graph != kSineProgramGraph) RetCode = ReturnCode::kGraphPanel;
  SelectGraph(graph);
  if (kind == TestKind::kRandom && !IsProgramGraph(graph)) SelectDataGraph(graph);

  GphMnuForm& panel = forms::Use<GphMnuForm>();
  panel.Setup();
  const forms::Point offset = PanelOffset(graph);
  // The offset counts from the screen's own corner: with the screen at 200, 100 the panel for
  // kSineUpperGraph lands at 6500, 700.
  panel.Move(screen.Left() + offset.x, screen.Top() + offset.y);
  panel.Show();
}

void CloseGraphPanel() {
  GphMnuOpen = false;
  HideGraphPanel();
}

void HideGraphPanel() {
  if (auto* panel = forms::IfLoaded<GphMnuForm>()) panel->Hide();
}

}  // namespace quorvel
