/*
 * Runs the schedule panel: the handlers write the operator's choices into PgmParm and the two
 * reset flags, and SScdPanelShow sets the controls from those values again. Since one field holds
 * the schedule, a timed and a counted test exclude each other. A timer keeps the clock label
 * current, independent of the program.
 */
#include <algorithm>

#include "operator/common/messages.h"
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/spgm_form.h"
#include "operator/sine/program/validation.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

/// In the order of the check boxes.
constexpr std::array kSchedules{Schedule::kTimed, Schedule::kSweepCycles};
constexpr int kSweepCyclesLength = 6;

}  // namespace

/// A scheduled test sweeps on until its time or its cycles are up.
void SpgmForm::SyncScheduledTest() {
  if (PgmParm.schedule != Schedule::kNone) PgmParm.single_sweep = false;
}

void SpgmForm::EnterSweepCycles(double wanted) {
  // Values outside the range are pulled to its nearer end, but only one that is too small brings a
  // message. That text spells out the least as .5 and must change along with kLeastSweepCycles.
  PgmParm.sweep_cycles = std::clamp(wanted, kLeastSweepCycles, kMostSweepCycles);
  if (wanted >= kLeastSweepCycles) return;
  HelpMsgBox(kSweepCyclesMessage, "Cycle scheduled tests must sweep at least .5 cycle");
}

void SpgmForm::ConnectSchedule() {
  OnOperatorClick(SpgmRunScdBut[0], [] { PgmParm.external_start = false; });
  OnOperatorClick(SpgmRunScdBut[1], [] { PgmParm.external_start = true; });
  for (forms::OptionButton& start : SpgmRunScdBut) style::ColorWithFocus(start, start);

  for (size_t box = 0; box < kSchedules.size(); ++box) {
    OnOperatorClick(ScheduledTest[box], [this, box] {
      // Ticking a box replaces the other schedule, and unticking it leaves none.
      PgmParm.schedule = ScheduledTest[box].Value() ? kSchedules[box] : Schedule::kNone;
      SyncScheduledTest();
      if (PgmParm.schedule != Schedule::kSweepCycles) return;
      // Raises a count below the least without a message, since the operator has only chosen the
      // schedule and typed no number.
      PgmParm.sweep_cycles = std::max(PgmParm.sweep_cycles, kLeastSweepCycles);
    });
  }
  SpgmScdSwCyc.SetMaxLength(kSweepCyclesLength);
  SpgmScdSwCyc.OnEntry = [this](const std::string& typed) {
    EnterSweepCycles(text::LeadingNumber(typed));
    Edited();
  };

  // At most one reset is on: a click on either box clears the other's flag, and unticking leaves
  // both off.
  OnOperatorClick(ResetCheckBox[0], [this] {
    SinResetUp = ResetCheckBox[0].Value();
    SinResetDn = false;
  });
  OnOperatorClick(ResetCheckBox[1], [this] {
    SinResetDn = ResetCheckBox[1].Value();
    SinResetUp = false;
  });

  SpgmClockTimer.OnTimer = [this] { ShowClock(); };
  SpgmClockTimer.SetEnabled(true);
  // Shows the time at once; otherwise the label would wait for the timer's first tick, a second
  // later.
  ShowClock();
}

void SpgmForm::SScdPanelShow() {
  const bool allowed = AcsOk[AcsItem::kRunSchedule];
  const bool timed = PgmParm.schedule == Schedule::kTimed;
  const bool counted = PgmParm.schedule == Schedule::kSweepCycles;
  ShowChoice(SpgmRunScdBut[0], !PgmParm.external_start, allowed);
  ShowChoice(SpgmRunScdBut[1], PgmParm.external_start, allowed);
  ShowChoice(ScheduledTest[0], timed, allowed);
  ShowChoice(ScheduledTest[1], counted, allowed);
  // A reset can be chosen only with a scheduled test, and only by an operator with the right to
  // change the schedule.
  ShowChoice(ResetCheckBox[0], SinResetUp, allowed && (timed || counted));
  ShowChoice(ResetCheckBox[1], SinResetDn, allowed && (timed || counted));

  SpgmScdTrT.Refresh();
  // The entry needs both the right and the timed schedule, but its label follows the schedule
  // alone. The cycle count below works the same way.
  SpgmScdTrT.SetEnabled(allowed && timed);
  SpgmScdTrtLbl.SetEnabled(timed);
  SpgmScdSwCyc.Display(text::Format(PgmParm.sweep_cycles, "0.0"));
  SpgmScdSwCyc.SetEnabled(allowed && counted);
  SpgmScdSwLbl.SetEnabled(counted);
}

void SpgmForm::ShowClock() {
  // Date and time come from one reading, so they cannot disagree around midnight.
  const host::WallTime now = host::WallNow();
  SpgmClock.SetCaption(text::ShortDate(now) + "   " + text::TimeOfDay(now));
}

}  // namespace quorvel
