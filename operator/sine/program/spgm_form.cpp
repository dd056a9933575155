#include "operator/sine/program/spgm_form.h"

#include <algorithm>
#include <utility>

#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/limit_check.h"
#include "operator/sine/program/validation.h"
#include "platform/text/strings.h"

namespace quorvel {

void SpgmForm::Open(RunScreenLink run_screen) {
  SyncScheduledTest();
  forms::Use<SpgmForm>().ShowWith(std::move(run_screen));
}

void SpgmForm::Activate() {
  // A look at the graph settings must not cost the operator a row that is half typed.
  if (RetCode != ReturnCode::kGraphPanel) rows_.DropUnfinished();
  ProfileEditor::Activate();
  WarnOfInputOverload();
}

void SpgmForm::ShowProgram() {
  // With no interface unit there is no shaker to protect.
  if (NoUnitFound()) {
    const bool manages = AcsOk[AcsItem::kAccessManagement];
    AcsOk = manages ? Rights::Everything() : Rights::Testing();
  }
  SettleProgram();
  if (SinBkptSel != kNoBreakPointSelected) {
    SinBkptSel = rows_.TableRow(rows_.ActiveRow()).value_or(kNoBreakPointSelected);
  }

  SBkptGridFill();
  SCtlPanelShow();
  SSwpPanelShow();
  SScdPanelShow();
  shaker_panel_.Refresh();
  shaker_panel_.ShowDemand(DemandOf(Profile(), Vsys));
}

void SpgmForm::SettleProgram() {
  SinBkptLast = std::max(rows_.PointCount() - 1, 0);
  KeepOneChannelOn();
  SettleForce();
  SettleControl(Program);
}

void SpgmForm::ProgramLoaded() {
  SyncScheduledTest();
  rows_.DropUnfinished();
  force_limit_seen_ = false;
  top_row_ = 0;
  SelectRow(0);
}

bool SpgmForm::InputOverloaded(int channel) const {
  return AccelerometerOverloaded(channel, Program);
}

bool SpgmForm::CheckProfile() {
  rows_.DropUnfinished();
  if (Profile().empty()) {
    HelpMsgBox(kNoProfileMessage, "No breakpoints found, running default program.");
    UseDefaultProfile(Program);
  }
  Refresh();
  const std::optional<BadPoint> fault = FirstBadPoint(Profile());
  if (!fault) return true;
  HelpMsgBox(kBadProfileMessage, fault->text);
  GoTo(fault->row, columns_.front());
  return false;
}

void SpgmForm::LimitSweep() {
  // A file may hold anything, and the first break point may have moved since the rate was entered.
  Report(LimitRate(PgmTbl, Profile()));
  if (PgmParm.schedule == Schedule::kSweepCycles) EnterSweepCycles(PgmParm.sweep_cycles);
  if (CtlChan == ControlMode::kResonanceDwell) {
    EnterResonanceQ(PgmTbl.resonance_q);
    EnterResonanceDwell(PgmTbl.resonance_dwell_minutes);
  }
}

bool SpgmForm::PrepareRun() {
  if (!CheckProfile()) return false;
  LimitSweep();
  Edited();
  if (!(PgmTbl.sweep_rate > 0)) {
    Report(RateFault::kTooSlow);
    SpgmSwpRate.SetFocus();
    return false;
  }

  HdrText = PgmName + text::kCrLf + PgmMemo + text::kCrLf + Vsys.name;
  SinPlot[0].frequency = PlotStep(Profile());
  return true;
}

bool SpgmForm::AcceptRecalledProgram() {
  rows_.DropUnfinished();
  // The default profile would pass for the one that the recalled test was run with.
  if (Profile().empty() || FirstBadPoint(Profile())) return false;
  SettleProgram();
  LimitSweep();
  return PgmTbl.sweep_rate > 0;
}

}  // namespace quorvel
