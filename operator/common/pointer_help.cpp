/*
 * Keeps one on/off state for pointer help and a list of the windows that follow it. A window joins
 * the list in `Connect` and leaves it in its destructor, and a switch from any menu runs `Apply`
 * on each of them.
 */
#include "operator/common/pointer_help.h"

namespace quorvel {
namespace {

bool tips_shown = false;
std::vector<const PointerHelp*> connected;

}  // namespace

bool HelpPtrOn() { return tips_shown; }

void SetPointerHelp(bool on) {
  tips_shown = on;
  for (const PointerHelp* window : connected) window->Apply();
}

// Without this, the next switch would call `Apply` on a destroyed object.
PointerHelp::~PointerHelp() { std::erase(connected, this); }

void PointerHelp::Connect(forms::Form& form, TipScreen screen, forms::MenuItem* menu_item) {
  form_ = &form;
  menu_item_ = menu_item;
  tips_ = TipsOf(screen);
  if (menu_item_) menu_item_->OnClick = [] { SetPointerHelp(!HelpPtrOn()); };
  connected.push_back(this);
  // Brings a window opened while help is already on into step at once.
  Apply();
}

void PointerHelp::Apply() const {
  if (menu_item_) menu_item_->caption = tips_shown ? "&Pointer Help off" : "&Pointer Help on";
  for (const Tip& tip : tips_) {
    // A tip without a control on the form is skipped silently; `MissingTipControls` is the way to
    // find such tips.
    if (forms::Control* control = form_->Find(tip.control)) {
      control->SetToolTip(tips_shown ? tip.text : "");
    }
  }
}

std::vector<std::string> MissingTipControls(const forms::Form& form, TipScreen screen) {
  std::vector<std::string> missing;
  for (const Tip& tip : TipsOf(screen)) {
    if (!form.Find(tip.control)) missing.push_back(tip.control);
  }
  return missing;
}

}  // namespace quorvel
