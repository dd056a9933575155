#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>

#include "operator/editor/profile_editor.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace quorvel {

/// A fresh installation with no hardware, and an operator at one of its break-point editors.
class EditorTest : public testing::Test {
 protected:
  /// By that button of the main menu.
  void EnterMode(TestKind kind, const std::string& button, void (*open)(RunScreenLink));

  /// Stands in for the run screen, which is left again at once.
  virtual void RunScreen();

  forms::Form& Editor() const { return *editor_; }
  bool Enabled(std::string_view control) const { return user_.Find(control).Enabled(); }
  void Enter(std::string_view box, const std::string& text) { user_.TypeInto(box, text + "\n"); }
  void Alt(char letter) { user_.Press(forms::KeyOf(letter), forms::kAlt); }

  /// Puts these in force by a visit to the access window.
  void Grant(Rights rights);
  /// Each right, when withheld, takes away the controls whose names match, and no others.
  void ExpectRightsGovern(const std::map<AcsItem, std::string>& patterns);
  void ExpectTabReachesEverything();
  void ExpectTipsAndTopics(TipScreen screen);

  forms::Driver user_;
  int runs_ = 0;
  int unloads_ = 0;

 private:
  forms::Form* editor_ = nullptr;
  std::string prefix_;
};

}  // namespace quorvel
