/*
 * A printer dialog that is hidden, not destroyed, between uses. `Activate` fills the list once per
 * showing, and `Dismiss` clears `listed_` so that the next showing fills it again.
 */
#include "operator/common/printer_form.h"

#include <algorithm>
#include <utility>

#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "platform/forms/printer.h"

namespace quorvel {

PrinterForm::PrinterForm()
    : Form({.name = "PrinterForm",
            .caption = "Quorvel Printer Selection",
            .width = 5040,
            .height = 1440,
            .look = style::kDialog}) {
  using namespace style;
  Add({
      {PrinterLbl, "PrinterLbl", {240, 240, 780, kEntryHeight}, "P&rinter"},
      {PrinterCombo, "PrinterCombo", {1020, 240, 3780, kEntryHeight}, "Printer", kTextEntry},
      {Ok, "Ok", {2280, 810, 1200, kButtonHeight}, "Print", kButton},
      {Cancel, "Cancel", {3600, 810, 1200, kButtonHeight}, "Cancel", kButton},
  });
  SetDefaultButton(&Ok);
  SetCancelButton(&Cancel);
  Ok.OnClick = [this] { Ok_Click(); };
  Cancel.OnClick = [this] { Dismiss(); };
}

// The form stays loaded when it is hidden, so a list made at Load would come back with a cancelled
// choice, and without the printers installed since.
void PrinterForm::Activate() {
  // Activation can come again while the dialog is up, and refilling then would throw away the
  // choice just made.
  if (std::exchange(listed_, true)) return;
  const std::vector<std::string> names = forms::Printer::Names();
  PrinterCombo.Clear();
  PrinterCombo.SetItems(names);
  if (names.empty()) return;
  const auto current = std::ranges::find(names, forms::Printer::Get().DeviceName());
  // Starts on the current printer, or on the first one if the current printer is not in the list.
  PrinterCombo.SetListIndex(current == names.end() ? 0 : static_cast<int>(current - names.begin()));
}

void PrinterForm::Ok_Click() {
  forms::Printer::Get().Select(PrinterCombo.Text());
  Dismiss();
}

void PrinterForm::Dismiss() {
  listed_ = false;
  // Set for both buttons, so the code does not tell a caller whether a printer was chosen.
  RetCode = ReturnCode::kPrinterDialog;
  Hide();
  // Lets waiting events run, such as the repainting of what the dialog covered, before control
  // returns.
  forms::DoEvents();
}

}  // namespace quorvel
