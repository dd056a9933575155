/*
 * Runs the main menu: it looks for the interface unit, shows the result and opens the test
 * screens. `Load` starts a short delay, and its timer starts the probe. The probe's outcome and
 * the Demo Mode button both lead to `SetLink`, which sets the demonstration state, redraws through
 * `ShowState` and moves the focus. A test button works only once the link is settled and `Offer`
 * has given it a screen.
 */
#include "operator/menu/intro_form.h"

#include <algorithm>

#include "operator/common/interface_unit.h"
#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "operator/menu/access_form.h"
#include "operator/menu/mode_entry.h"

namespace quorvel {
namespace {

constexpr char kNotDetected[] = "Interface not Detected";
constexpr char kDemonstration[] = "Demonstration mode: the shaker is not driven.";

}  // namespace

void IntroForm::Return() {
  AccessForm::Close();
  IntroForm& menu = forms::Use<IntroForm>();
  menu.Show();
  menu.IntroExitBut.SetFocus();
}

void IntroForm::Offer(TestKind kind, std::function<void()> show_screen) {
  modes_[static_cast<size_t>(kind)].show_screen = std::move(show_screen);
  ShowState();
}

void IntroForm::Load() { probe_delay_.SetEnabled(true); }

void IntroForm::Activate() { ShowState(); }

void IntroForm::ConnectControls() {
  IntroRanBut.OnClick = [this] { EnterMode(TestKind::kRandom); };
  IntroSinBut.OnClick = [this] { EnterMode(TestKind::kSine); };
  IntroShkBut.OnClick = [this] { EnterMode(TestKind::kShock); };
  IntroExitBut.OnClick = forms::Quit;
  IntroRetryBut.OnClick = [this] { StartProbe(); };
  IntroDemoBut.OnClick = [this] { SetLink(Link::kNoUnit); };

  probe_delay_.OnTimer = [this] { StartProbe(); };
  probe_.OnDone = [this](UnitProbe::Outcome outcome) { ProbeDone(outcome); };
}

void IntroForm::EnterMode(TestKind kind) {
  mode_entered_ = true;
  PrepareMode(kind);
  Hide();
  // An empty `show_screen` would throw here. `ShowState` prevents that by keeping the button of
  // such a mode disabled.
  modes_[static_cast<size_t>(kind)].show_screen();
}

void IntroForm::StartProbe() {
  // Turned off so that one tick starts one probe. Retry comes this way too, when the timer is
  // already off.
  probe_delay_.SetEnabled(false);
  // Must come before `Start`, which may report its outcome before it returns. Set afterwards,
  // `kChecking` would overwrite that result.
  SetLink(Link::kChecking);
  probe_.Start();
}

void IntroForm::ProbeDone(UnitProbe::Outcome outcome) {
  switch (outcome) {
    case UnitProbe::Outcome::kFound: return SetLink(Link::kFound);
    case UnitProbe::Outcome::kNoAnswer: return SetLink(Link::kUndecided);
    case UnitProbe::Outcome::kNoPort: return SetLink(Link::kNoUnit);
  }
}

void IntroForm::SetLink(Link link) {
  link_ = link;
  // Derived afresh on each change, so a retry from demonstration mode turns it off while the ports
  // are asked again.
  DemoMode = link == Link::kNoUnit;
  ModelCode = DemoMode ? "D" : "";
  // Has to run before the search below, which reads the enabled flags set here.
  ShowState();

  // Exit had the focus only because nothing else could take it.
  const auto open = std::ranges::find_if(modes_, [](Mode& mode) { return mode.button.Enabled(); });
  (open == modes_.end() ? IntroRetryBut : open->button).SetFocus();
}

void IntroForm::ShowState() {
  const bool settled = link_ == Link::kFound || link_ == Link::kNoUnit;
  for (Mode& mode : modes_) mode.button.SetEnabled(settled && mode.show_screen);
  IntroDemoBut.SetVisible(link_ == Link::kUndecided);
  // Once a test screen has worked without a unit, that holds until the program ends.
  IntroRetryBut.SetVisible(link_ == Link::kUndecided || (link_ == Link::kNoUnit && !mode_entered_));

  switch (link_) {
    case Link::kChecking:
      return ShowLink(style::kRuleGrey, "Checking Interface", "Asking COM2, then COM1.");
    case Link::kFound:
      // `SetLink` clears `DemoMode` when a unit is found, so the amber form appears only if the
      // flag was set elsewhere since. `Activate` calls `ShowState`, which picks that up.
      return ShowLink(
          DemoMode ? style::kCautionAmber : style::kGoodGreen, "Interface: " + UnitIdent,
          DemoMode ? kDemonstration : "Connected to COM" + std::to_string(UnitPort) + ".");
    case Link::kUndecided:
      return ShowLink(style::kFaultRed, kNotDetected,
                      "Check its cable and power, or go on without a shaker.");
    case Link::kNoUnit: return ShowLink(style::kCautionAmber, kNotDetected, kDemonstration);
  }
}

void IntroForm::ShowLink(forms::Color lamp, const std::string& status, const std::string& detail) {
  IntroUnitLite.SetBackColor(lamp);
  IntroUnitLbl.SetCaption(status);
  IntroModeLbl.SetCaption(detail);
}

}  // namespace quorvel
