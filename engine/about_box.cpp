/*
 * Builds the about dialog, with its product name, version and OK button, entirely in the
 * constructor.
 */
#include "engine/about_box.h"

#include "platform/host/product_version.h"

namespace dravek {

AboutBox::AboutBox()
    : Form({.name = "AboutBox",
            .caption = "About Tolvane DSP Engine",
            .width = 4500,
            .height = 1860,
            .look = {.font = forms::Font{.size = 9.75}},
            .close_box = true}) {
  const forms::Look centred{.align = forms::Align::kCenter};
  const forms::Look title{.font = forms::Font{.size = 12, .bold = true}, .align = centred.align};
  // Asked for each time the dialog is constructed, so the label needs no later update.
  const std::string version = "Version: " + host::ProductVersion();
  Add({
      {product_, "AboutProduct", {180, 240, 4140, 390}, "Tolvane DSP Engine", title},
      {version_, "AboutVersion", {180, 660, 4140, 300}, version, centred},
      {ok_, "AboutOk", {1650, 1230, 1200, 420}, "OK"},
  });
  SetDefaultButton(&ok_);
  // The same button takes both roles, so either way of ending the dialog runs the one handler that
  // unloads it.
  SetCancelButton(&ok_);
  ok_.OnClick = [this] { Unload(); };
}

}  // namespace dravek
