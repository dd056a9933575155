/*
 * Fills a test screen's help menu and wires its items, the help button and the what's-this button.
 * Connect does it all in one pass.
 */
#include "operator/common/panels/help_menu.h"

#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "platform/forms/help.h"

namespace quorvel {
namespace {

constexpr int kDisclaimerTopic = 106;

}  // namespace

void HelpMenu::Connect(forms::Form& form, TipScreen screen, const std::string& prefix,
                       forms::Button& help_button, forms::Button& whats_this_button) {
  // The menu is given pointers to this object's own items, and the handlers below capture it too,
  // so it must not move after Connect.
  menu_.Add({
      {&HelpPtrOnoff, prefix + "HelpPtrOnoff", ""},
      {&HelpTopics, prefix + "HelpTopics", "&Quorvel Help Topics"},
      {&HelpContactTN, prefix + "HelpContactTN", "Contact &Tolvane"},
      {&HelpDisclWarrantee, prefix + "HelpDisclWarrantee", "&Disclaimer-Warrantee"},
      forms::PopupMenu::kSeparator,
      {&HelpCancel, prefix + "HelpCancel", "&Cancel"},
  });
  tips_.Connect(form, screen, &HelpPtrOnoff);
  HelpTopics.OnClick = forms::ShowHelpContents;
  HelpContactTN.OnClick = ContactMsg;
  HelpDisclWarrantee.OnClick = [] { forms::ShowHelpTopic(kDisclaimerTopic); };
  // Decided once, at connection: the item is hidden only if demo mode is on and no unit was found.
  HelpDisclWarrantee.visible = !(DemoMode && NoUnitFound());

  help_button.OnClick = [this, &help_button] { menu_.ShowBelow(help_button); };
  whats_this_button.OnClick = [&form] { form.WhatsThisMode(); };
}

}  // namespace quorvel
