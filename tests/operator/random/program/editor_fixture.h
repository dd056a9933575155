#pragma once

#include "operator/common/run_state.h"
#include "operator/random/program/rpgm_form.h"
#include "operator/random/reference/hand_over.h"
#include "tests/operator/editor/editor_test.h"

namespace quorvel {

/// A fresh installation with no hardware, after Random has been pressed on the main menu.
class RandomEditorTest : public EditorTest {
 protected:
  void SetUp() override { EnterMode(TestKind::kRandom, "IntroRanBut", RpgmForm::Open); }

  /// Clears the table by keyboard, and types there.
  void TypeProfile(std::string_view keys) {
    user_.ExpectBox("Delete all break points?");
    Alt('L');
    user_.Type(keys);
  }

  /// The rows on the screen, as "slope frequency level" joined by commas.
  std::string Table() const {
    std::string table;
    for (size_t row = 0; Editor().Find(forms::Indexed("RpgmBkptFq", row)); ++row) {
      const auto cell = [&](const char* column) { return user_.Text(forms::Indexed(column, row)); };
      if (cell("RpgmBkptFq").empty()) break;
      if (row > 0) table += ", ";
      table += cell("RpgmBkptSl") + " " + cell("RpgmBkptFq") + " " + cell("RpgmBkptG2");
    }
    return table;
  }

  static constexpr char kStandardTable[] =
      "Inf. 20 0.01, +3.0 80 0.04, 0.0 350 0.04, -3.0 2000 0.007";
};

}  // namespace quorvel
