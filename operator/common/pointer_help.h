#pragma once

#include <string>
#include <vector>

#include "operator/common/tip_lists.h"
#include "platform/forms/form.h"
#include "platform/forms/menu.h"

namespace quorvel {

bool HelpPtrOn();

/// Sets or clears the tips of every connected window, shown or not, and words their menu items.
void SetPointerHelp(bool on);

/// A window's share of pointer help. Hold it as a member, declared after the controls.
class PointerHelp {
 public:
  PointerHelp() = default;
  ~PointerHelp();
  PointerHelp(const PointerHelp&) = delete;
  PointerHelp& operator=(const PointerHelp&) = delete;

  /// Call once, when the controls are laid out and the menus filled. From then on the window's tips
  /// follow `HelpPtrOn`. `menu_item` gets its caption and its Click from here.
  void Connect(forms::Form& form, TipScreen screen, forms::MenuItem* menu_item = nullptr);

 private:
  friend void SetPointerHelp(bool on);

  void Apply() const;

  forms::Form* form_ = nullptr;
  forms::MenuItem* menu_item_ = nullptr;
  std::vector<Tip> tips_;
};

/// The controls that have a tip but are not on `form`. A screen's tests expect none.
std::vector<std::string> MissingTipControls(const forms::Form& form, TipScreen screen);

}  // namespace quorvel
