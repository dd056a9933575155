#pragma once

#include <functional>

#include "platform/forms/forms.h"

namespace quorvel {

/// How the channel monitors average. The weight and the band go straight into the program, and
/// Cancel does not take them back.
class AvgMnuForm : public forms::Form {
 public:
  AvgMnuForm();

  /// The averages are to start anew.
  std::function<void()> OnReset;

 private:
  void Activate() override;
  void CloseRequested() override { Hide(); }
  void AvgMnuAvg_LostFocus();
  void AvgMnuOK_Click();
  /// From 0, the plain running mean, to 1.
  double EnteredWeight() const;

  forms::Label AvgMnuLbl1, AvgMnuLbl2, Label1;
  forms::ComboBox AvgMnuAvg;
  forms::OptionButton FullBwAvg, SpecBwAvg;
  forms::Button AvgMnuOK, AvgMnuCncl, AvgMnuRst, AvgWhatsThis;
};

}  // namespace quorvel
