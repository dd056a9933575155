/*
 * Wires the operator's sweep controls to the settings and shows those settings in them. The entry
 * handlers change `PgmTbl`, and those for the mode and the rate then pass the rate through
 * `LimitRate` and report what it finds. The panel's show method works the other way, from
 * `PgmTbl`, the rights and the control mode to texts, lists and enabled states, and changes no
 * settings.
 */
#include <algorithm>

#include "operator/common/input_channels.h"
#include "operator/common/messages.h"
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/spgm_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

const char* TextOf(RateFault fault) {
  switch (fault) {
    case RateFault::kTooFast:
      return "This specification requires a sweep rate in excess of 10 oct/min";
    case RateFault::kDwellTooShort:
      return "This specification does not allow enough settling time for reliable results";
    case RateFault::kTooSlow:
      return "A faster sweep rate or longer dwell duration must be specified";
    default: return "At least 2 breakpoints must be specified before setting this parameter";
  }
}

}  // namespace

void SpgmForm::Report(std::optional<RateFault> fault) {
  if (fault) HelpMsgBox(static_cast<int>(*fault), TextOf(*fault));
}

void SpgmForm::ConnectSweep() {
  SpgmSwpMode.SetItems(SweepModeNames());
  SpgmSwpMode.OnEntry = [this](const std::string& typed) {
    PgmTbl.sweep_mode = SweepModeNamed(typed);
    PgmTbl.sweep_rate_unit = DefaultRateUnit(PgmTbl.sweep_mode);
    // Channel 2 then carries the device that is being calibrated.
    if (PgmTbl.sweep_mode == SwpMode::kCalibrate) ChanTbl[2].sensitivity = kOffSensitivity;
    // The rate keeps its number but takes the new mode's unit: 5 oct/min turns into 5 seconds at
    // each point. It must therefore be limited again, after the mode is set.
    Report(LimitRate(PgmTbl, Profile()));
    Edited();
  };

  SpgmSwpRate.OnEntry = [this](const std::string& typed) {
    Report(EnterRate(PgmTbl, typed, Profile()));
    // An entry that is refused leaves the old rate, and that one is still checked against the
    // profile.
    Report(LimitRate(PgmTbl, Profile()));
    Edited();
  };
  OnOperatorClick(SpgmSwpRateUnits, [] { PgmTbl.sweep_rate_unit = NextRateUnit(PgmTbl); });

  SpgmSwpResDTime.SetItems({"500.0 <", "200.0", "100.0", "  50.0", "  20.0", "  10.0", "    5.0",
                            "    2.0", "    1.0", "    0.5", "    0.0"});
  SpgmSwpResDTime.OnEntry = [this](const std::string& typed) {
    EnterResonanceDwell(text::LeadingNumber(typed));
    Edited();
  };
}

void SpgmForm::EnterResonanceDwell(double wanted) {
  PgmTbl.resonance_dwell_minutes = std::min(wanted, kLongestResonanceDwell);
  if (wanted > kLongestResonanceDwell) {
    HelpMsgBox(kResonanceDwellMessage, "Resonance dwell time must be less than 1000 minutes");
  }
}

void SpgmForm::SSwpPanelShow() {
  const bool allowed = AcsOk[AcsItem::kAlarmsAborts];
  // The items must stand in the order of `SwpMode`, whose value is the index.
  SpgmSwpMode.Display(SpgmSwpMode.Items()[static_cast<size_t>(PgmTbl.sweep_mode)]);
  SpgmSwpMode.SetEnabled(allowed);

  SpgmSwpRateLbl.SetCaption(Dwells(PgmTbl.sweep_mode) ? "Dwell Time" : "Sweep Rate");
  // The choices follow the mode, unit and profile, so they are worked out at each show but
  // replaced only if they differ.
  if (auto choices = RateChoices(PgmTbl, Profile()); choices != SpgmSwpRate.Items()) {
    SpgmSwpRate.SetItems(std::move(choices));
  }
  SpgmSwpRate.Display(RateText(PgmTbl, Profile()));
  SpgmSwpRate.SetEnabled(allowed);
  SpgmSwpRateUnits.SetCaption(RateUnitCaption(PgmTbl));

  const bool dwells_on_resonance = CtlChan == ControlMode::kResonanceDwell;
  SpgmSwpResDTime.Display(text::Format(PgmTbl.resonance_dwell_minutes, "0.0"));
  SpgmSwpResDTime.SetEnabled(allowed && dwells_on_resonance);
  for (forms::Label& label : SpgmSwpResDLbl) label.SetEnabled(dwells_on_resonance);
}

}  // namespace quorvel
