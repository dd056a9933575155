#include <algorithm>

#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/panels/panel.h"
#include "operator/common/test_state.h"
#include "operator/shock/analysis/limits.h"
#include "operator/shock/program/shock_test.h"
#include "platform/forms/dialogs.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr int kTargetAbortMessage = 8023;

constexpr forms::Color kLampGrey = forms::Rgb(192, 192, 192);

/// The larger of the two shares that a projection can tell.
double ProjectedShare(const ShakerLoad& load) { return std::max(load.force, load.displacement); }

}  // namespace

void ShockTest::ConnectRunLimits() {
  AlarmOffNote.Add(
      {{&AlarmOffNoteText, "AlarmOffNoteText", "Alarms must be off to modify the Reference"}});
}

void ShockTest::VsysLimitCheck() {
  const std::optional<ShakerLoad> load = PulseLoad(Vsys, run_.Measured.control);
  if (!load) {
    shaker_panel_.ShowShares({});
    return;
  }
  shaker_panel_.ShowShares(
      {.force = load->force, .velocity = load->velocity, .displacement = load->displacement});
  MarkOverload(PeakVel, false);
  MarkOverload(PeakDisp, false);
  if (!Vsys.abort_on_limit) return;

  if (!load->Over()) {
    AbortLite.SetBackColor(kLampGrey);
    MarkOverload(PeakAccel, false);
    return;
  }
  AbortLite.SetBackColor(forms::kRed);
  MarkOverload(PeakAccel, load->force > kAbortShare);
  MarkOverload(PeakVel, load->velocity > kAbortShare);
  MarkOverload(PeakDisp, load->displacement > kAbortShare);
  log_.StatusMsg = "Vibe System limit Abort";
  run_.HaltReq = true;
  ShokResetBut_Click();
  // Reset shows its own state; the operator must see why the run stopped.
  ShokSysStatus.SetCaption("System Abort");
}

void ShockTest::TargetAbortCheck(PulseWay way) {
  // A pulse that measured nothing cannot be scaled; the ramp stops it for low loop gain instead.
  const std::optional<ShakerLoad> load =
      ProjectedLoad(Vsys, run_.Measured.control, run_.NextRef, way);
  if (!load || ProjectedShare(*load) <= kAbortShare) return;

  AbortLite.SetBackColor(forms::kRed);
  MarkOverload(PeakAccel, true);
  log_.StatusMsg = "Vibe Sys Target Abort";
  shaker_panel_.ShowShares({.force = load->force, .displacement = load->displacement});
  MarkOverload(ShokDmdAcc, true);
  MarkOverload(DetRef, true);
  run_.HaltReq = true;
  ShokResetBut_Click();
  forms::DoEvents();
  HelpMsgBox(kTargetAbortMessage,
             "System Shutdown: Next pulse would be over the System Abort Level");
}

bool ShockTest::ReferenceLocked() {
  if (!AlarmCheckingActive(PgmParm.alarms_on, ChanTbl,
                           {false, run_.Ch1AlmArmed, run_.Ch2AlmArmed})) {
    return false;
  }
  AlarmOffNote.ShowAtPointer(ShokUpBut);
  return true;
}

void ShockTest::ShowNextReference() {
  run_.TgtRatio = static_cast<float>(SnappedRatio(run_.TgtRatio));
  const bool programmed = run_.TgtRatio == 1;
  BacToFullBut.SetVisible(!programmed);
  BakToFullBut.SetVisible(!programmed);
  run_.NextRef = Pulse.peak * run_.TgtRatio;
  // A drive kept over a pause was made for the reference before: the next pulse is made afresh.
  if (!EngineTimer.Enabled()) run_.PulseBusy = false;
  ShowReferenceCaptions();
  if (run_.FtPulses == 0 && ShokRunBut.Caption().starts_with("Pu&l")) {
    ShokRunBut.SetCaption("Pu&lse " + text::Format(run_.NextRef, ".00") + "g");
  }
}

void ShockTest::ShokUpBut_Click() {
  if (ReferenceLocked() || run_.RefOfsSteps >= kMostReferenceSteps) return;
  if (Vsys.abort_on_limit) {
    const double raised = run_.TgtRatio * kReferenceStepUp * Pulse.peak;
    const std::optional<ShakerLoad> load = ProjectedLoad(Vsys, run_.Measured.control, raised);
    if (load && ProjectedShare(*load) > kAbortShare) {
      forms::MsgBox({.text = "This increase exceeds the system capability, increase ignored"});
      return;
    }
  }
  ++run_.RefOfsSteps;
  log_.StatusMsg = "Reference offset up";
  ShokLogLine();
  run_.TgtRatio = static_cast<float>(RaisedRatio(run_.TgtRatio));
  ShowNextReference();
}

void ShockTest::ShokDnBut_Click() {
  if (ShokUpBut.Enabled()) {
    if (ReferenceLocked()) return;
    run_.TgtRatio = static_cast<float>(run_.TgtRatio * kReferenceStepDown);
    log_.StatusMsg = "Reference offset down";
    ShokLogLine();
  } else {
    // In the equalisation ramp DN restarts the ramp's pulse from its own level, with the
    // channels no longer judged against the full reference.
    run_.Ch1AlmArmed = run_.Ch2AlmArmed = false;
    ShowAlarmLamps();
    if (ShokDomain == ShockDomain::kTime) PlotShokGph();
    run_.TgtRatio = static_cast<float>(RampRatio(run_.RampPulseNo, PgmParm.equalisation_level));
    if (AcsOk[AcsItem::kTestRunningChanges]) ShokUpBut.SetEnabled(true);
  }
  run_.RefOfsSteps = std::max(run_.RefOfsSteps - 1, 0);
  ShowNextReference();
  if (Vsys.abort_on_limit) {
    TargetAbortCheck();
    run_.HaltReq = false;
  }
}

void ShockTest::BacToFullBut_Click() {
  run_.TgtRatio = 1;
  run_.RefOfsSteps = 0;
  ShowNextReference();
  if (Vsys.abort_on_limit) {
    TargetAbortCheck();
    // The abort's Reset has ended the run; a halt left asked for would hold back what comes next.
    run_.HaltReq = false;
  }
}

}  // namespace quorvel
