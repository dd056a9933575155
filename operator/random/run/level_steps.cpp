/*
 * Changes the level of a random test by hand, in steps of one decibel, and chooses which drive it
 * starts from. Pretest steps move an offset that can lead into the full test; later steps scale
 * the servo's manual level, unless alarms with a configured limit are on.
 */
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/hand_over.h"
#include "operator/random/run/rrun_form.h"
#include "platform/text/numbers.h"

namespace quorvel {

void RrunForm::ConnectLevelSteps() {
  RrunUpBut.OnClick = [this] { StepLevel(1); };
  RrunDnBut.OnClick = [this] { StepLevel(-1); };
  RrunCntrlBut.OnClick = [this] { RrunCntrlBut_Click(); };
  RrunStartSrcBut.OnClick = [this] { ChooseDrive(!level_.use_recalled_drive); };
}

void RrunForm::StepLevel(int decibels) {
  if (RanPhase == RandomPhase::kPretest) return StepPretest(decibels);
  if (AlmOn && AnyLimitSwitchedOn()) {
    AlrmMsg.ShowBelow(RrunUpBut);
    return;
  }
  // The manual level is a power and the demand in grms an amplitude, so one step up multiplies the
  // first by about 1.259 and the second by its square root, about 1.122.
  servo_.ManLvl *= PowerRatio(decibels);
  ShowDemand(text::LeadingNumber(level_.DmdAccTxt) * AmplitudeRatio(decibels));
  PlotStuff();
  EnableControls();
  LogData(decibels > 0 ? "Man. Ctl. Inc." : "Man. Ctl. Dec.", RanLogKind::kDemandLevel);
}

void RrunForm::StepPretest(int decibels) {
  level_.PretestOfs += static_cast<float>(decibels);
  const double pretest_level = PgmParm.pretest_level + level_.PretestOfs;
  // From a pretest level of -3 dB, two steps up give -1 dB, and the third reaches 0 and starts the
  // full test instead. A step down can't start it, whatever the sum.
  if (decibels > 0 && pretest_level >= 0) {
    GoToFullTest();
    return ShowStatus("   At Full Test Level");
  }
  servo_.LevelFactor = AmplitudeRatio(pretest_level);
  ShowDemand(servo_.LevelFactor * RefGrms);
  LogData(decibels > 0 ? "Pretest Inc." : "Pretest Dec.", RanLogKind::kDemandLevel);
}

bool RrunForm::AnyLimitSwitchedOn() const {
  return PgmTbl.alarm_high || PgmTbl.alarm_low || PgmTbl.abort_high || PgmTbl.abort_low;
}

void RrunForm::RrunCntrlBut_Click() {
  servo_.ManLvl = servo_.ForceLvl = 1;
  ShowDemand(RefGrms);
  PlotStuff();
  EnableControls();
  LogData("Res. Pgm. Lvl", RanLogKind::kDemandLevel);
}

void RrunForm::ShowDemand(double grms) {
  // Both texts are kept current because ShowWhatRules restores the demand from DmdAccTxt after a
  // force limit.
  DmdGrmsTxt = level_.DmdAccTxt = text::Format(grms, "0.00");
  RrunDmdAcc.SetCaption(DmdGrmsTxt);
}

void RrunForm::OfferRecalledDrive() {
  LogRecalled = offered_.recalled_drive = true;
  ChooseDrive(false);
  EnableControls();
}

void RrunForm::ChooseDrive(bool recalled) {
  level_.use_recalled_drive = recalled;
  RrunStartSrcBut.SetCaption(recalled ? "Recalled Drive" : "Program Drive");
}

}  // namespace quorvel
