#include "operator/random/program/rpgm_form.h"

#include <tuple>
#include <utility>

#include "operator/common/messages.h"
#include "operator/graphs/panel/graph_panel.h"
#include "operator/menu/access_form.h"
#include "operator/menu/intro_form.h"
#include "operator/random/program/help_topics.h"
#include "operator/random/reference/hand_over.h"

namespace quorvel {

void RpgmForm::Open(RandomRunLink run_screen) {
  RpgmForm& editor = forms::Use<RpgmForm>();
  editor.run_screen_ = std::move(run_screen);
  editor.Show();
}

void RpgmForm::Activate() {
  // The access window has set `DemoMode` itself, so no code calls for more than a refresh.
  RetCode = ReturnCode::kNone;
  GphAutoReq = false;
  AccessForm::PutAway();
  AccessForm::SetAcsOk();
  Refresh();
}

void RpgmForm::ConnectBar() {
  RpgmBkptTst.OnClick = [this] { RpgmBkptTst_Click(); };
  RpgmExitBut.OnClick = [this] { RpgmExitBut_Click(); };
  OnOperatorClick(DemoBut, [] { DemoMode = !DemoMode; });
  RpgmAccesBut.OnClick = [this] {
    AccessForm::Toggle(*this, kAccessOnProgramScreen, {.enable_controls = [this] { Refresh(); }});
  };
  program_panel_.OnLoaded = [this] {
    // The panel holds the ranges of the program that has gone.
    CloseGraphPanel();
    active_row_ = 1;
    Edited();
  };
  help_menu_.Connect(*this, TipScreen::kRandomProgram, "Rpgm", RpgmHelpBut, RpgmWTH);
}

void RpgmForm::RpgmBkptTst_Click() {
  const bool runnable = RanRefSpec();
  Edited();
  if (!runnable) {
    HelpMsgBox(kNotRunnableMessage, WhyNotRunnable(BkptTbl, PgmParm.resolution));
    RpgmBkptFq3.SetFocus();
    return;
  }
  AccessForm::Close();
  HideGraphPanel();
  PgmParm.demo_request = DemoMode;
  RetCode = ReturnCode::kNone;
  Hide();
  run_screen_.show();
}

void RpgmForm::RpgmExitBut_Click() {
  CloseGraphPanel();
  IntroForm::Return();
  Unload();
  run_screen_.unload();
}

void RpgmForm::Refresh() {
  // A profile is unfinished for as long as it is being typed; only Test minds that.
  std::ignore = UpdateReference();

  refreshing_ = true;
  ShowBreakPoints();
  ShowChannels();
  ShowLimits();
  ShowSchedule();
  ShowShaker();
  program_panel_.Refresh();
  refreshing_ = false;

  RpgmGphMnu.SetEnabled(AcsOk[AcsItem::kGraphScreen]);
  if (!RpgmGphMnu.Enabled()) CloseGraphPanel();
  DemoBut.SetCaption(DemoMode ? "Operate" : "Demo/Learn");
  DemoBut.SetEnabled(!NoUnitFound());
  plotit();
}

void RpgmForm::Edited() {
  Refresh();
  WarnOfInputOverload();
}

void RpgmForm::OnOperatorClick(forms::Control& control, std::function<void()> edit) {
  control.OnClick = [this, edit = std::move(edit)] {
    if (refreshing_) return;
    edit();
    Edited();
  };
}

}  // namespace quorvel
