#pragma once

#include <filesystem>
#include <string>

#include "operator/common/program_files.h"
#include "operator/graphs/geometry.h"
#include "operator/sine/program/spgm_form.h"
#include "tests/operator/editor/editor_test.h"

namespace quorvel {

/// After Sine has been pressed on the main menu: 0.25 in from 5 Hz, then 10 g up to 1000 Hz.
class SineEditorTest : public EditorTest {
 protected:
  void SetUp() override { EnterMode(TestKind::kSine, "IntroSinBut", SpgmForm::Open); }

  /// Acceleration, velocity, displacement and frequency, as that line of the grid shows them.
  std::string Line(size_t line) const {
    std::string cells;
    for (const char* column : {"SAcl", "SVel", "SDsp", "SFrq"}) {
      cells += (cells.empty() ? "" : " ") + user_.Text(forms::Indexed(column, line));
    }
    return cells;
  }

  void Clear() {
    user_.ExpectBox("Delete all current Break Points?");
    Alt('L');
  }

  /// By keyboard alone.
  void TypeProfile(const std::vector<std::pair<int, int>>& g_and_hz) {
    Clear();
    for (const auto& [g, hz] : g_and_hz) {
      user_.Type(std::to_string(g) + "\n\n\n" + std::to_string(hz) + "\n");
    }
  }

  /// 1 g at 100 Hz, 2 g at 200 Hz, and so on.
  void TypeLongProfile(int points) {
    std::vector<std::pair<int, int>> profile;
    for (int point = 1; point <= points; ++point)
      profile.emplace_back(1 + (point - 1) % 9, 100 * point);
    TypeProfile(profile);
  }

  /// Saves the program as `change` leaves it, and has the operator recall that file.
  /// "Problem reading the sine program file", with the value at fault.
  static constexpr int kRefusedFile = 2030;

  void RecallChanged(const std::function<void()>& change, int message = 0) {
    const TestProgram before = Program;
    change();
    PgmPath = support::Sandbox() / "changed.spg";
    ASSERT_TRUE(WriteSinPgm());
    Program = before;
    user_.ExpectFileDialog(PgmPath);
    if (message != 0) ExpectMessage(message);
    user_.Click("SpgmPgmRcal");
  }

  /// The box must also have its help topic.
  void ExpectMessage(int number, std::string text_part = "") {
    EXPECT_TRUE(exists(host::DataFolder() / "help" / (std::to_string(number) + ".md"))) << number;
    user_.ExpectPrompt([number, text_part](forms::Prompt& box) {
      EXPECT_EQ(box.Title(), "Message " + std::to_string(number));
      EXPECT_THAT(box.Text(), testing::HasSubstr(text_part));
      box.Choose("OK");
    });
  }

  void ClickGraph(double frequency, double level) {
    const forms::Point at = ScaleOf(GphTbl[kSineProgramGraph])->At(frequency, level);
    user_.Click("SpgmGphBak", {.at = user_.Find<forms::Picture>("SpgmGphBak").ToTwips(at)});
  }

  bool Pink(std::string_view control) const {
    return user_.Find(control).BackColor() == kOverloadPink;
  }
};

}  // namespace quorvel
