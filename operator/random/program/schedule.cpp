/*
 * Lets the operator set the pretest, start and timing of a run, all stored in PgmParm, and shows
 * them again. Each handler writes one field; ShowSchedule() decides from those fields and the run
 * schedule right which controls are on offer.
 */
#include "operator/random/program/help_topics.h"
#include "operator/random/program/number_entry.h"
#include "operator/random/program/rpgm_form.h"

namespace quorvel {

void RpgmForm::ConnectSchedule() {
  RpgmScdPtLvl.SetItems({"-3", "-6", "-9", "-12"});
  RpgmScdPtLvl.OnEntry = [this](const std::string& typed) {
    // A level out of range is reported and the stored one stays; Edited() runs either way.
    EnterNumber(PgmParm.pretest_level, typed, kPretestRange, kScheduleTopic, "Pretest level",
                " dB");
    Edited();
  };
  OnOperatorClick(RpgmScdAtoBut, [] { PgmParm.pretest_hold = false; });
  OnOperatorClick(RpgmScdHldBut, [] { PgmParm.pretest_hold = true; });
  OnOperatorClick(RpgmScdManBut, [] { PgmParm.external_start = false; });
  OnOperatorClick(RpgmScdExtBut, [] { PgmParm.external_start = true; });
  OnOperatorClick(RpgmScdTstBut, [this] {
    PgmParm.schedule = RpgmScdTstBut.Value() ? Schedule::kTimed : Schedule::kNone;
  });
  OnOperatorClick(RpgmScdContBut, [] { PgmParm.cycling = false; });
  OnOperatorClick(RpgmScdCycBut, [] { PgmParm.cycling = true; });
}

void RpgmForm::ShowSchedule() {
  const bool allowed = AcsOk[AcsItem::kRunSchedule];
  const bool timed = PgmParm.schedule == Schedule::kTimed;
  RpgmScdPtLvl.Display(text::Plain(PgmParm.pretest_level));
  RpgmScdPtLvl.SetEnabled(allowed);
  ShowChoice(RpgmScdAtoBut, !PgmParm.pretest_hold, allowed);
  // Holding at pretest is not on offer while cycling, though a stored hold is still passed on for
  // display.
  ShowChoice(RpgmScdHldBut, PgmParm.pretest_hold, allowed && !PgmParm.cycling);
  ShowChoice(RpgmScdManBut, !PgmParm.external_start, allowed);
  ShowChoice(RpgmScdExtBut, PgmParm.external_start, allowed);
  ShowChoice(RpgmScdTstBut, timed, allowed);
  ShowChoice(RpgmScdContBut, !PgmParm.cycling, allowed && timed);
  ShowChoice(RpgmScdCycBut, PgmParm.cycling, allowed && timed);

  for (TimeEntry* time : {&RpgmScdTrT, &RpgmScdOn, &RpgmScdOff}) {
    time->Refresh();
    // The total follows the timed schedule, the on and off times follow cycling alone.
    time->SetEnabled(allowed && (time == &RpgmScdTrT ? timed : PgmParm.cycling));
  }
}

}  // namespace quorvel
