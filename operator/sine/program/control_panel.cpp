/*
 * Connects the sensor, control mode and force fields of the sine editor to the shared program
 * tables. ConnectControl installs the handlers that carry the operator's choices into globals such
 * as CtlChan, PgmTbl and SinForceCtl, while SCtlPanelShow goes the other way and sets the fields
 * from them. The two force routines keep force control consistent with calibration and with the
 * operator's access rights.
 */
#include <algorithm>

#include "operator/common/messages.h"
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/limit_check.h"
#include "operator/sine/program/spgm_form.h"
#include "operator/sine/program/validation.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

using enum ControlMode;

/// In the order of the buttons.
constexpr std::array kModes{kChannel1, kChannel2, kAverage, kExtremal, kResonanceDwell};

/// In the order of the list.
constexpr std::array kTripSensitivities{kLeastTripSensitivity, 1.0, kMostTripSensitivity};
// Index of the middle sensitivity, 1.0, which the list shows as "Norm".
constexpr int kNormalTrip = 1;

bool Calibrating() { return PgmTbl.sweep_mode == SwpMode::kCalibrate; }

// A single-channel mode needs just its own channel. The others compare or combine both channels,
// and resonance dwell requires a logarithmic sweep as well.
bool Possible(ControlMode mode) {
  if (mode == kChannel1) return ChanTbl[1].IsOn();
  if (mode == kChannel2) return ChanTbl[2].IsOn();
  return ChanTbl[1].IsOn() && ChanTbl[2].IsOn() &&
         (mode != kResonanceDwell || PgmTbl.sweep_mode == SwpMode::kLog);
}

}  // namespace

double SpgmForm::sForceNeeded() { return DemandOf(Profile(), Vsys).force; }

void SpgmForm::EnterResonanceQ(double wanted) {
  // The limited value is stored before the message appears: with limits of 2 and 50, a typed 80
  // leaves 50 in the program and then tells the operator.
  PgmTbl.resonance_q = std::clamp(wanted, kLeastResonanceQ, kMostResonanceQ);
  if (PgmTbl.resonance_q == wanted) return;
  HelpMsgBox(kResonanceQMessage, "Resonance detection Q must be between 2 and 50");
}

void SpgmForm::ConnectControl() {
  SpgmCh1Sen.OnEdited = [this] {
    AclOverWarned = false;
    Edited();
  };
  SpgmCh2Sen.OnEdited = [this] {
    // Force control works with channel 2, so it cannot stay on once that channel is off. It has to
    // be dropped before the shared handler below calls Edited.
    if (!ChanTbl[2].IsOn()) SinForceCtl = false;
    // Reuses the channel 1 handler, so an edit of either sensor allows the overload warning again.
    SpgmCh1Sen.OnEdited();
    sForceText.CheckSensor();
  };

  SpgmCtlTrpSen.SetItems({"High", "Norm", "Low"});
  OnOperatorClick(SpgmCtlTrpSen, [this] {
    // The list index is used directly, so the captions above and kTripSensitivities must keep the
    // same order.
    PgmParm.trip_sensitivity = kTripSensitivities[SpgmCtlTrpSen.ListIndex()];
  });

  for (size_t button = 0; button < kModes.size(); ++button) {
    OnOperatorClick(SpgmCtlBut[button], [button] { CtlChan = kModes[button]; });
    style::ColorWithFocus(SpgmCtlBut[button], SpgmCtlBut[button]);
  }
  SpgmCtlResQ.SetItems({"50", "10", "  5"});
  SpgmCtlResQ.OnEntry = [this](const std::string& typed) {
    EnterResonanceQ(text::LeadingNumber(typed));
    Edited();
  };

  OnOperatorClick(Acceleration, [] { SinForceCtl = false; });
  OnOperatorClick(Force, [this] {
    // A limit that lay unseen in the program was meant for some other load.
    if (!force_limit_seen_) SinForceLim = 0;
    sForceText.SwitchOn();
  });
  sForceText.OnEdited = [this] { Edited(); };
}

void SpgmForm::SCtlPanelShow() {
  SpgmCh1Sen.Refresh();
  SpgmCh2Sen.Refresh();
  // Comes after the Refresh calls, so that "CAL" is the last text written to the field. It appears
  // only while channel 2 has no sensor setting of its own switched on.
  if (Calibrating() && !ChanTbl[2].IsOn()) {
    SpgmCh2Sen.Display("CAL");
    SpgmCh2Sen.SetEnabled(false);
  }
  MarkOverload(SpgmCh1Sen, InputOverloaded(1));
  // The force sensor shares the channel 2 field, so its overload is marked there as well.
  MarkOverload(SpgmCh2Sen, InputOverloaded(2) || sForceText.SensorOverloaded());

  const bool searching = CtlChan == kResonanceDwell;
  ResDwellLbl[0].SetCaption(searching ? "-Control-" : "-Reference-");
  ResDwellLbl[1].SetCaption(searching ? "-Search-" : "-Calibrate-");
  for (forms::Label& role : ResDwellLbl) role.SetVisible(searching || Calibrating());

  auto trip = std::ranges::find(kTripSensitivities, PgmParm.trip_sensitivity);
  // A sensitivity that is not in the list falls back to normal and is written back on the next
  // line. Showing the panel can therefore change the program.
  if (trip == kTripSensitivities.end()) trip = kTripSensitivities.begin() + kNormalTrip;
  PgmParm.trip_sensitivity = *trip;
  SpgmCtlTrpSen.SetListIndex(static_cast<int>(trip - kTripSensitivities.begin()));
  SpgmCtlTrpSen.SetEnabled(AcsOk[AcsItem::kInputSensitivity]);

  ShowControlModes();
  ShowForceControl();
}

void SpgmForm::ShowControlModes() {
  const bool allowed = AcsOk[AcsItem::kControlSource];
  for (size_t button = 0; button < kModes.size(); ++button) {
    ShowChoice(SpgmCtlBut[button], CtlChan == kModes[button], allowed && Possible(kModes[button]));
    // Under force control the mode buttons and the detection Q are hidden, not merely disabled;
    // ShowForceControl shows its own controls instead.
    SpgmCtlBut[button].SetVisible(!SinForceCtl);
  }
  SpgmCtlResQ.Display(text::Format(PgmTbl.resonance_q, "0"));
  for (Control* control : std::array<Control*, 2>{&detection_q_label_, &SpgmCtlResQ}) {
    control->SetEnabled(allowed && CtlChan == kResonanceDwell);
    control->SetVisible(!SinForceCtl);
  }
}

void SpgmForm::SettleForce() {
  // Calibration wins over force control. This is settled before a missing limit is supplied, so
  // that SupplyMissingLimit already sees the final mode.
  if (SinForceCtl && Calibrating()) {
    SinForceCtl = false;
    HelpMsgBox(kForceInCalibrateMessage,
               "Calibrate uses channel 2, so force control has been switched off");
  }
  sForceText.SupplyMissingLimit();
}

void SpgmForm::ShowForceControl() {
  const bool allowed = AcsOk[AcsItem::kControlSource];
  // Force control would switch channel 2 on.
  const bool may_use_second = ChanTbl[2].IsOn() || AcsOk[AcsItem::kInputSensitivity];
  ShowChoice(Acceleration, !SinForceCtl, allowed);
  ShowChoice(Force, SinForceCtl, allowed && may_use_second && !Calibrating());

  force_mode_.SetCaption(ChanTbl[1].IsOn() ? "CH1 PGM Limited, CH2 Force Control"
                                           : "CH1 OFF, CH2 Force Control");
  ForceUnitsLabel.SetCaption(SinForceCtl ? "mV/lb" : "mV/g");
  // Once set, this is not cleared here, so a limit the operator has seen survives switching to
  // acceleration and back. The Force click handler zeroes the limit only while this is false.
  force_limit_seen_ = force_limit_seen_ || SinForceCtl;
  sForceText.Refresh();
  sForceText.SetEnabled(allowed);
  for (Control* control : std::array<Control*, 3>{&force_mode_, &sForceText, &sForceLabel}) {
    control->SetVisible(SinForceCtl);
  }
}

}  // namespace quorvel
