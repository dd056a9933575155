#pragma once

#include <array>

#include "operator/common/pointer_help.h"
#include "operator/sine/records/compensation.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// Loads `CompFact` from its file. When that fails the first `nominal_places` become 1, and the
/// operator is told.
void ReadCompensation(size_t nominal_places);

/// Edits `CompFact` beside the run screen. An edit is in use at once; Save/Done also writes the
/// file, and after Cancel the edits hold until the file is next read.
class CompTable : public forms::Form {
 public:
  CompTable();

  /// Reads the file. The screen stays live.
  void OpenOver(const forms::Form& screen);

 private:
  void PlaceRow(size_t row);
  void Take(size_t row);
  void ShowFactor(size_t row);
  void CompDoneBut_Click();

  std::array<forms::Label, 2> frequency_titles_, factor_titles_;
  std::array<forms::Label, kCompensationRows> frequencies_;
  std::array<forms::TextBox, kCompensationRows> Compensation;
  forms::Button CompDoneBut, CompCnclBut;
  PointerHelp pointer_help_;
};

/// Raises an open table over the run screen, which keeps the keyboard.
void KeepCompTableInSight();
void CloseCompTable();

}  // namespace quorvel
