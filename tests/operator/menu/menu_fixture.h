#pragma once

#include <gmock/gmock.h>

#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/menu/intro_form.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"

namespace quorvel {

/// The least that a test screen is to the menu and the access window.
class SampleScreen : public forms::Form {
 public:
  SampleScreen() : Form({"SampleScreen", "Sample", 4200, 720}) {
    Add({
        {save_, "Save", {120, 120, 1200, 480}, "Sa&ve"},
        {access_, "Access", {1500, 120, 1200, 480}, "A&ccess"},
        {exit_, "Exit", {2880, 120, 1200, 480}, "E&xit"},
    });
    save_.OnClick = [this] { ++saves; };
    // The callback lets the access window refresh Save while it is still open, without activating
    // this screen.
    access_.OnClick = [this] {
      AccessForm::Toggle(*this, kAccessOnProgramScreen,
                         {{.break_points = "&Pulse Shape"}, [this] { EnableControls(); }});
    };
    exit_.OnClick = [this] {
      IntroForm::Return();
      Unload();
    };
  }

  // Counts the clicks and Alt keys that got through, so it stays 0 while Save is disabled.
  int saves = 0;
  std::vector<ReturnCode> activations;

 private:
  void Activate() override {
    // Taking the code and clearing it in one step keeps it from being recorded again at the next
    // activation.
    activations.push_back(std::exchange(RetCode, ReturnCode::kNone));
    AccessForm::PutAway();
    EnableControls();
  }
  void EnableControls() { save_.SetEnabled(AcsOk[AcsItem::kSaveProgram]); }

  forms::Button save_, access_, exit_;
};

class MenuFixture : public testing::Test {
 protected:
  explicit MenuFixture(forms::Driver::Clock clock = forms::Driver::Clock::kSimulated)
      : driver_(clock) {
    EXPECT_FALSE(host::PrepareApplicationFolder());
    Program = {};
    AcsLevel = AccessLevel::kAll;
    AcsOpen = DemoMode = false;
    ModelCode.clear();
  }

  // Each kind offered leads to the same SampleScreen.
  static void ShowMenu(std::initializer_list<TestKind> kinds = {TestKind::kRandom, TestKind::kSine,
                                                                TestKind::kShock}) {
    IntroForm& menu = forms::Use<IntroForm>();
    for (const TestKind kind : kinds) menu.Offer(kind, [] { Screen().Show(); });
    menu.Show();
  }

  /// Waits for the probe to end, and gives the status that it leaves.
  std::string ProbeResult() {
    const auto status = [this] { return driver_.Text("IntroUnitLbl"); };
    // After 30 seconds the wait gives up and the unfinished status is returned, which fails the
    // caller's comparison.
    forms::WaitUntil([&] { return status() != "Checking Interface"; }, std::chrono::seconds(30));
    return status();
  }

  static SampleScreen& Screen() { return forms::Use<SampleScreen>(); }
  // Needs an active form, as the pointer is not checked.
  static std::string ActiveForm() { return forms::ActiveForm()->Name(); }
  bool Enabled(std::string_view control) const { return driver_.Find(control).Enabled(); }
  bool Visible(std::string_view control) const { return driver_.Find(control).Visible(); }

  forms::Driver driver_;
};

}  // namespace quorvel
