/*
 * Works the menu, an editor and its run screen through their named controls, as an operator would.
 * EnterEditor comes first, then ShowRunScreen, and Stop and Exit lead back to the editor. The
 * waits all go through WaitFor, which polls a condition and reports a timeout as a failed result,
 * so the caller must assert on it.
 */
#include "tests/operator/run/run_screen_fixture.h"

#include <signal.h>

#include "library/operator_side.h"
#include "operator/common/access_rights.h"
#include "operator/common/pointer_help.h"
#include "operator/menu/intro_form.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// False while no form is active, so it can be polled during a change of forms.
bool Showing(std::string_view form) {
  return forms::ActiveForm() && forms::ActiveForm()->Name() == form;
}

}  // namespace

void KillEngine() {
  // A process id of 0 would send the signal to the test's own process group.
  ASSERT_GT(brantle::EngineProcessId(), 0);
  ::kill(brantle::EngineProcessId(), SIGKILL);
}

// Runs after a failed test too, so its engine is closed before the next one starts.
void RunScreenFixture::TearDown() { brantle::callEngine(brantle::EngineRequest::CloseEngine); }

void RunScreenFixture::EnterEditor(TestKind kind, std::function<void()> open,
                                   std::string_view button) {
  // A failed assertion leaves only this function; the calling test goes on unless it checks for a
  // fatal failure.
  ASSERT_FALSE(host::PrepareApplicationFolder());
  // These are globals that outlive a test, so each one starts by resetting them.
  Program = {};
  AcsLevel = AccessLevel::kAll;
  DemoMode = false;
  ModelCode.clear();

  IntroForm& menu = forms::Use<IntroForm>();
  menu.Offer(kind, std::move(open));
  menu.Show();
  ASSERT_TRUE(forms::WaitUntil([&] { return Works(button); }, kPatience));
  driver_.Click(button);
}

void RunScreenFixture::SetRunTime(const std::string& hms) {
  PgmParm.schedule = Schedule::kTimed;
  PgmParm.run_time = hms;
}

RunScreenFixture::Result RunScreenFixture::ShowRunScreen() {
  driver_.Click(editor_ + "BkptTst");
  // Looks once, without waiting: any other active form after the click counts as a refusal.
  if (Showing(screen_ + "Form")) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "The program was refused.";
}

RunScreenFixture::Result RunScreenFixture::Stop() {
  driver_.Click(screen_ + "StopBut");
  return WaitForEndOfStop();
}

RunScreenFixture::Result RunScreenFixture::Exit() {
  driver_.Click(screen_ + "ExitBut");
  return WaitFor([this] { return Showing(editor_ + "Form"); });
}

RunScreenFixture::Result RunScreenFixture::WaitFor(const std::function<bool()>& done,
                                                   Seconds patience) {
  if (forms::WaitUntil(done, patience)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "Gave up after " << patience.count() << " s. The log:\n"
                                     << Log();
}

RunScreenFixture::Result RunScreenFixture::WaitForLog(std::string_view part, int times,
                                                      Seconds patience) {
  // More than `times` is enough, as lines may be added between two looks.
  return WaitFor([&] { return TimesLogged(part) >= times; }, patience);
}

RunScreenFixture::Result RunScreenFixture::WaitForEndOfStop() {
  // A working EXIT button is the sign that the stop is over.
  return WaitFor([this] { return Works(screen_ + "ExitBut"); }, Seconds(30));
}

void RunScreenFixture::ExpectTipsAndHelp(TipScreen tips) {
  const forms::Form& screen = *forms::ActiveForm();
  EXPECT_THAT(MissingTipControls(screen, tips), testing::IsEmpty());
  for (const forms::Control* control : screen.Controls()) {
    if (control->HelpTopic() == 0) continue;
    const std::string topic = std::to_string(control->HelpTopic()) + ".md";
    EXPECT_TRUE(std::filesystem::exists(host::DataFolder() / "help" / topic)) << topic;
  }
}

int RunScreenFixture::TimesLogged(std::string_view part) const {
  const std::string log = Log();
  int times = 0;
  // Resumes one character after each match, so overlapping ones count: "aa" is found twice in
  // "aaa".
  for (size_t at = log.find(part); at != log.npos; at = log.find(part, at + 1)) ++times;
  return times;
}

double RunScreenFixture::Reading(std::string_view name) const {
  return text::LeadingNumber(driver_.Text(name));
}

bool RunScreenFixture::Works(std::string_view name) const {
  const forms::Control& control = driver_.Find(name);
  return control.Visible() && control.Enabled();
}

}  // namespace quorvel
