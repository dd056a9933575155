/*
 * Connects the random program graph's menu button and mouse events, passing presses and moves on
 * the picture to zoom_, and redraws the graph.
 */
#include "operator/graphs/drawing.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/random/program/rpgm_form.h"

namespace quorvel {

void RpgmForm::ConnectGraph() {
  RpgmGphMnu.OnMouseDown = GraphButton_MouseDown;
  RpgmGphMnu.OnClick = [this] { GraphButton_Click(*this, kRandomProgramGraph); };
  RpgmGphBak.SetMousePointer(forms::Pointer::kCross);
  RpgmGphBak.OnMouseDown = [this](const forms::MouseEvent& mouse) {
    zoom_.Press(kRandomProgramGraph, mouse.at);
  };
  RpgmGphBak.OnMouseMove = [this](const forms::MouseEvent& mouse) { zoom_.Move(mouse.at); };
}

void RpgmForm::CloseGraphPanel() {
  GphMnuOpen = false;
  HideGraphPanel();
}

void RpgmForm::plotit() {
  const GraphSettings& graph = GphTbl[kRandomProgramGraph];
  RpgmGphBak.SetScale({0, 0, graph.width, graph.height});
  // GphRedraw() takes no argument, so both selections must be made before it.
  SelectGraph(kRandomProgramGraph);
  SelectDataGraph(kRandomProgramGraph);
  GphRedraw();
}

}  // namespace quorvel
