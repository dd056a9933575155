#include "operator/random/program/rpgm_form.h"

#include <tuple>
#include <utility>

#include "operator/common/messages.h"
#include "operator/random/program/help_topics.h"
#include "operator/random/reference/hand_over.h"

namespace quorvel {

void RpgmForm::Open(RunScreenLink run_screen) {
  forms::Use<RpgmForm>().ShowWith(std::move(run_screen));
}

void RpgmForm::ShowProgram() {
  // A profile is unfinished for as long as it is being typed; only Test minds that.
  std::ignore = UpdateReference();

  ShowBreakPoints();
  ShowChannels();
  ShowLimits();
  ShowSchedule();
  ShowShaker();
}

void RpgmForm::ProgramLoaded() { active_row_ = 1; }

bool RpgmForm::PrepareRun() {
  const bool runnable = RanRefSpec();
  Edited();
  if (!runnable) {
    HelpMsgBox(kNotRunnableMessage, WhyNotRunnable(BkptTbl, PgmParm.resolution));
    RpgmBkptFq3.SetFocus();
    return false;
  }
  PgmParm.demo_request = DemoMode;
  return true;
}

}  // namespace quorvel
