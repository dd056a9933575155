#pragma once

#include <vector>

#include "operator/graphs/contract.h"
#include "platform/forms/buttons.h"
#include "platform/forms/events.h"

namespace quorvel {

/// A screen's zoom button. A click arms it until the pointer has rested for `patience`; with Ctrl
/// it zooms the current graph out. Hold it as a member, declared after the controls.
class ZoomTool {
 public:
  /// Uses the button's MouseDown and Click.
  ZoomTool(const forms::Form& screen, forms::Button& button, std::vector<forms::Picture*> pictures,
           std::chrono::milliseconds patience);
  ~ZoomTool() { ZoomArmed = false; }

  /// For a MouseDown on that graph. Zooms in if armed, and tells whether it did.
  bool Press(Graph graph, forms::Point at);
  /// For a MouseMove over any of the pictures.
  void Move(forms::Point at);

 private:
  void SetArmed(bool armed);

  std::vector<forms::Picture*> pictures_;
  forms::Timer patience_;
};

}  // namespace quorvel
