#pragma once

#include <string>

#include "operator/common/pointer_help.h"
#include "platform/forms/buttons.h"

namespace quorvel {

/// A test screen's help menu, what's-this mode and pointer help. Hold it as a member, declared
/// after the controls.
class HelpMenu {
 public:
  /// Call once, when the controls are laid out. The items' names begin with `prefix`.
  void Connect(forms::Form& form, TipScreen screen, const std::string& prefix,
               forms::Button& help_button, forms::Button& whats_this_button);

  void SetTopicsEnabled(bool enabled) { HelpTopics.enabled = enabled; }

 private:
  forms::MenuItem HelpPtrOnoff, HelpTopics, HelpContactTN, HelpDisclWarrantee, HelpCancel;
  forms::PopupMenu menu_;
  PointerHelp tips_;
};

}  // namespace quorvel
