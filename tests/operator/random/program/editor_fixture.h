#pragma once

#include <gmock/gmock.h>

#include <cstdlib>

#include "operator/common/run_state.h"
#include "operator/menu/intro_form.h"
#include "operator/random/program/rpgm_form.h"
#include "operator/random/reference/hand_over.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace quorvel {

/// A fresh installation with no hardware, after Random has been pressed on the main menu.
class RandomEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* port : {"QUORVEL_COM1", "QUORVEL_COM2"}) {
      setenv(port, (support::Sandbox() / "no-port").c_str(), 1);
    }
    ASSERT_FALSE(host::PrepareApplicationFolder());
    IntroForm& menu = forms::Use<IntroForm>();
    menu.Offer(TestKind::kRandom, [this] {
      RpgmForm::Open({.show = [this] { RunScreen(); }, .unload = [this] { ++unloads_; }});
    });
    menu.Show();
    ASSERT_TRUE(
        forms::WaitUntil([this] { return Enabled("IntroRanBut"); }, std::chrono::seconds(30)));
    user_.Click("IntroRanBut");
  }

  /// Stands in for the run screen, which is left again at once.
  virtual void RunScreen() {
    EXPECT_FALSE(Editor().Visible());
    EXPECT_EQ(RetCode, ReturnCode::kNone);
    ++runs_;
    Editor().Show();
  }

  static RpgmForm& Editor() { return forms::Use<RpgmForm>(); }
  bool Enabled(std::string_view control) const { return user_.Find(control).Enabled(); }
  void Enter(std::string_view box, const std::string& text) { user_.TypeInto(box, text + "\n"); }
  void Alt(char letter) { user_.Press(forms::KeyOf(letter), forms::kAlt); }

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

  forms::Driver user_;
  int runs_ = 0;
  int unloads_ = 0;
};

}  // namespace quorvel
