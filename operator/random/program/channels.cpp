/*
 * Connects the channel panel's controls to the shared program tables and shows those tables back
 * on the controls. The handlers write ChanTbl, PgmTbl, CtlChan and RanForceCtl; ShowChannels()
 * combines the stored state with the access rights to decide what is on offer. RanForceCtl ties
 * the parts together: while it is set, channel 2 counts as a force sensor, so it is offered
 * neither for control nor for watching.
 */
#include "operator/random/program/rpgm_form.h"
#include "operator/random/reference/hand_over.h"

namespace quorvel {
namespace {

/// A channel that is watched against no limit would only look protected.
void Watch(bool& watched, bool on, bool& high, bool& low) {
  watched = on;
  // Switching off leaves the high and low choices alone, since both channels share them.
  if (!on) return;
  // A side already chosen is kept: high alone stays high alone, and both come on only when neither
  // was set.
  if (!high && !low) high = low = true;
  PgmParm.alarms_on = true;
}

}  // namespace

void RpgmForm::ConnectChannels() {
  RpgmCh1Sen.OnEdited = [this] {
    AclOverWarned = false;
    Edited();
  };
  RpgmCh2Sen.OnEdited = [this] {
    // Runs channel 1's handler for the steps they share, so that handler must stay assigned.
    RpgmCh1Sen.OnEdited();
    RpgmForceLim.CheckSensor();
  };

  const auto connect_watches = [this](InputChannel& input, forms::CheckBox& alarm,
                                      forms::CheckBox& abort) {
    OnOperatorClick(
        alarm, [&] { Watch(input.alarm, alarm.Value(), PgmTbl.alarm_high, PgmTbl.alarm_low); });
    OnOperatorClick(
        abort, [&] { Watch(input.abort, abort.Value(), PgmTbl.abort_high, PgmTbl.abort_low); });
  };
  connect_watches(ChanTbl[1], RpgmCh1Alm, RpgmCh1Abt);
  connect_watches(ChanTbl[2], RpgmCh2Alm, RpgmCh2Abt);

  OnOperatorClick(RpgmCntCh1, [] { CtlChan = ControlMode::kChannel1; });
  OnOperatorClick(RpgmCntCh2, [] { CtlChan = ControlMode::kChannel2; });
  OnOperatorClick(RpgmCntAvg, [] { CtlChan = ControlMode::kAverage; });
  OnOperatorClick(RpgmCntExt, [] { CtlChan = ControlMode::kExtremal; });

  RpgmForceLim.OnEdited = [this] { Edited(); };
  OnOperatorClick(RpgmForceCtl, [this] {
    if (RpgmForceCtl.Value()) {
      RpgmForceLim.SwitchOn();
    } else {
      RanForceCtl = false;
    }
  });
}

void RpgmForm::ShowChannels() {
  const bool first = ChanTbl[1].IsOn();
  const bool second = ChanTbl[2].IsOn() && !RanForceCtl;  // As an accelerometer.

  RpgmCh1Sen.Refresh();
  RpgmCh2Sen.Refresh();
  RpgmCh2Unit.SetCaption(RanForceCtl ? "mV/lb" : "mV/g");
  MarkOverload(RpgmCh1Sen, InputOverloaded(1));
  // InputOverloaded(2) answers false while channel 2 senses force, which leaves the verdict to the
  // force entry.
  MarkOverload(RpgmCh2Sen, InputOverloaded(2) || RpgmForceLim.SensorOverloaded());

  const bool may_watch = AcsOk[AcsItem::kInputSensitivity] && AcsOk[AcsItem::kAlarmsAborts];
  ShowChoice(RpgmCh1Alm, ChanTbl[1].alarm, may_watch && first);
  ShowChoice(RpgmCh1Abt, ChanTbl[1].abort, may_watch && first);
  ShowChoice(RpgmCh2Alm, ChanTbl[2].alarm, may_watch && second);
  ShowChoice(RpgmCh2Abt, ChanTbl[2].abort, may_watch && second);

  const bool may_choose = AcsOk[AcsItem::kControlSource];
  ShowChoice(RpgmCntCh1, CtlChan == ControlMode::kChannel1, may_choose && first);
  ShowChoice(RpgmCntCh2, CtlChan == ControlMode::kChannel2, may_choose && second);
  ShowChoice(RpgmCntAvg, CtlChan == ControlMode::kAverage, may_choose && first && second);
  ShowChoice(RpgmCntExt, CtlChan == ControlMode::kExtremal, may_choose && first && second);

  // Force limiting would switch channel 2 on.
  const bool may_use_second = ChanTbl[2].IsOn() || AcsOk[AcsItem::kInputSensitivity];
  ShowChoice(RpgmForceCtl, RanForceCtl, may_choose && first && may_use_second);
  RpgmForceLim.Refresh();
  RpgmForceLim.SetEnabled(may_choose && first);
}

bool RpgmForm::InputOverloaded(int channel) const {
  const bool senses_force = channel == 2 && RanForceCtl;
  // With RefGrms 10, the crest factor of 3 and a sensitivity of 100, the expected peak is 3000. It
  // has to exceed kInputRange to count; an equal value does not.
  return !senses_force && RefGrms * kCrestFactor * ChanTbl[channel].sensitivity > kInputRange;
}

}  // namespace quorvel
