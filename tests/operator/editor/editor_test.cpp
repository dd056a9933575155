/*
 * Drives a break-point editor from the main menu the way an operator would. EnterMode resets the
 * globals, opens the editor by its menu button and keeps the form in editor_; the other methods
 * work on that form, so it has to come first. The checks of rights and tab order start from the
 * set of controls that accept input at that moment and see which ones drop out. The editor reaches
 * the fixture through the link passed to it, whose two halves count runs and unloads.
 */
#include "tests/operator/editor/editor_test.h"

#include <cstdlib>
#include <set>

#include "operator/common/panels/force_limit_entry.h"
#include "operator/menu/intro_form.h"

namespace quorvel {
namespace {

// Controls other than entries, buttons and choices count as not operable even when enabled, so
// labels and pictures stay out of the sets below.
bool Operable(const forms::Control& control) {
  if (!control.Enabled() || !control.Visible()) return false;
  if (const auto* entry = dynamic_cast<const forms::Entry*>(&control)) return !entry->Locked();
  return dynamic_cast<const forms::Button*>(&control) ||
         dynamic_cast<const forms::Choice*>(&control);
}

std::set<forms::Control*> OperableControls(const forms::Form& form) {
  std::set<forms::Control*> controls;
  for (forms::Control* control : form.Controls()) {
    if (Operable(*control)) controls.insert(control);
  }
  return controls;
}

}  // namespace

void EditorTest::EnterMode(TestKind kind, const std::string& button, void (*open)(RunScreenLink)) {
  // Overwrites what the environment holds, so that a device on the machine running the tests is
  // not picked up.
  for (const char* port : {"QUORVEL_COM1", "QUORVEL_COM2"}) {
    setenv(port, (support::Sandbox() / "no-port").c_str(), 1);
  }
  ASSERT_FALSE(host::PrepareApplicationFolder());
  // As a fresh start of the program finds them.
  AcsOpen = DemoMode = ForceLimitNoted = false;
  AcsLevel = AccessLevel::kAll;
  ModelCode.clear();
  prefix_ = EditorPrefix(kind);
  IntroForm& menu = forms::Use<IntroForm>();
  menu.Offer(kind, [this, open] {
    open({.show = [this] { RunScreen(); }, .unload = [this] { ++unloads_; }});
    // Takes whatever form is active, so open must have left the editor active when it returns.
    editor_ = forms::ActiveForm();
  });
  menu.Show();
  // The button may become enabled some time after the menu is shown. If it does not, editor_ stays
  // null and Editor() must not be called.
  ASSERT_TRUE(forms::WaitUntil([&] { return Enabled(button); }, std::chrono::seconds(30)));
  user_.Click(button);
}

void EditorTest::RunScreen() {
  // The editor has to hide itself before it hands over; showing it again below is the return from
  // the run.
  EXPECT_FALSE(Editor().Visible());
  EXPECT_EQ(RetCode, ReturnCode::kNone);
  ++runs_;
  Editor().Show();
}

void EditorTest::Grant(Rights rights) {
  AcsTbl->all = rights;
  user_.Click(prefix_ + "AccesBut");
  user_.Click("AccesOkBut");
}

void EditorTest::ExpectRightsGovern(const std::map<AcsItem, std::string>& patterns) {
  // Taken before a right is withheld. A control that is already out of use here is not examined at
  // all.
  const std::set<forms::Control*> all = OperableControls(Editor());
  for (const auto& [item, pattern] : patterns) {
    // Starts from the full set for each pattern, so exactly one right is missing at a time.
    Rights rights = Rights::Testing();
    rights[item] = false;
    Grant(rights);
    for (const forms::Control* control : all) {
      // Checks both directions: a control that matches must be lost, and one that does not match
      // must be kept. The pattern has to fit the whole name.
      EXPECT_EQ(!Operable(*control),
                testing::Value(control->Name(), testing::MatchesRegex(pattern)))
          << control->Name() << " without " << pattern;
    }
  }
  Grant(Rights::Testing());
}

void EditorTest::ExpectTabReachesEverything() {
  std::set<forms::Control*> unreached = OperableControls(Editor());
  // One Tab per control is enough for a full round, since there cannot be more stops than
  // controls.
  for (size_t i = 0; i < Editor().Controls().size(); ++i) {
    user_.Press(forms::Key::kTab);
    unreached.erase(Editor().ActiveControl());
  }
  // The arrow keys lead to the other options of a group, and through the sine grid.
  for (const forms::Control* control : unreached) {
    const auto* option = dynamic_cast<const forms::OptionButton*>(control);
    if (option && !option->Value()) continue;
    if (control->Name() == "DemoBut") continue;  // The access window has the same switch.
    // The index part admits (1) to (9) and tens such as (10), but not (0): the first box of a row
    // has to be reached by Tab itself.
    EXPECT_THAT(control->Name(), testing::MatchesRegex("S(Acl|Vel|Dsp|Frq)(Cnst.*|\\([1-9]0?\\))"));
  }
}

void EditorTest::ExpectTipsAndTopics(TipScreen screen) {
  EXPECT_THAT(MissingTipControls(Editor(), screen), testing::IsEmpty());
  for (const forms::Control* control : Editor().Controls()) {
    // Topic 0 means that the control has none; a topic 12, say, needs the file help/12.md.
    const std::string topic = std::to_string(control->HelpTopic()) + ".md";
    EXPECT_TRUE(topic == "0.md" || exists(host::DataFolder() / "help" / topic)) << topic;
  }
}

}  // namespace quorvel
