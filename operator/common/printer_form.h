#pragma once

#include "platform/forms/forms.h"

namespace quorvel {

/// Lets the operator make another installed printer the current one. Either button hides it and
/// leaves `ReturnCode::kPrinterDialog`.
class PrinterForm : public forms::Form {
 public:
  PrinterForm();

 private:
  void Activate() override;
  void Ok_Click();
  void Dismiss();

  forms::Label PrinterLbl;
  forms::DropList PrinterCombo;
  forms::Button Ok;
  forms::Button Cancel;

  bool listed_ = false;  ///< Since it was last shown.
};

}  // namespace quorvel
