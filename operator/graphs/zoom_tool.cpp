/*
 * Arms the zoom on a click, uses it up on the next press on a graph, and disarms it when the timer
 * runs out.
 */
#include "operator/graphs/zoom_tool.h"

#include <utility>

#include "operator/graphs/drawing.h"
#include "platform/text/rounding.h"

namespace quorvel {

ZoomTool::ZoomTool(const forms::Form& screen, forms::Button& button,
                   std::vector<forms::Picture*> pictures, std::chrono::milliseconds patience)
    : pictures_(std::move(pictures)), patience_(screen, patience) {
  patience_.OnTimer = [this] { SetArmed(false); };
  button.OnMouseDown = [](const forms::MouseEvent& mouse) {
    ZoomCtlClick = mouse.modifiers == forms::kCtrl;
    if (!ZoomCtlClick) return;
    GphZoomOut();
    SelectDataGraph(GphNum);
  };
  button.OnClick = [this] {
    // The mouse press has set ZoomCtlClick before the click arrives; clearing it here keeps a
    // zoom-out from arming the tool as well.
    if (!std::exchange(ZoomCtlClick, false)) SetArmed(true);
  };
}

bool ZoomTool::Press(Graph graph, forms::Point at) {
  if (!ZoomArmed) return false;
  SetArmed(false);
  SelectGraph(graph);
  SelectDataGraph(graph);
  GphZoomIn(at);
  return true;
}

void ZoomTool::Move(forms::Point at) {
  const int x = text::ToInt16(at.x);
  const int y = text::ToInt16(at.y);
  // An event without a change of position is no movement, so it must not restart the timer.
  if (!ZoomArmed || (x == ZoomX && y == ZoomY)) return;
  ZoomX = x;
  ZoomY = y;
  patience_.Restart();
}

void ZoomTool::SetArmed(bool armed) {
  ZoomArmed = armed;
  ZoomX = ZoomY = 0;
  patience_.SetEnabled(armed);
  for (forms::Picture* picture : pictures_) {
    picture->SetMousePointer(armed ? forms::Pointer::kSizeAll : forms::Pointer::kCross);
  }
}

}  // namespace quorvel
