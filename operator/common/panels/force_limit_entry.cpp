/*
 * Keeps the force limit of a test consistent with the force its profile needs and with the range
 * of the sensor's input. Typed text and SwitchOn both end in Take, which corrects or refuses the
 * limit, redraws the entry, notifies the screen and lastly warns of an overloaded sensor.
 * SupplyMissingLimit stands apart: it settles a loaded file without redrawing or notifying.
 */
#include "operator/common/panels/force_limit_entry.h"

#include <algorithm>
#include <utility>

#include "operator/common/input_channels.h"
#include "operator/common/messages.h"
#include "operator/common/panels/panel.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/test_state.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr int kSensorMessage = 2100;
constexpr int kNoLimitMessage = 2101;
constexpr int kForceNeededMessage = 2102;

std::string InHundredths(double force) { return text::Format(force, "##.00"); }

void SwitchOffForNoLimit(ForceLimit& force) {
  // Resets the whole ForceLimit, not just its switch, and speaks up only if limiting was on.
  if (!std::exchange(force, {}).on) return;
  HelpMsgBox(kNoLimitMessage, "The force sensitivity cannot be empty");
}

}  // namespace

ForceLimitEntry::ForceLimitEntry(ForceLimit& force, double crest_factor,
                                 std::function<double()> needed)
    : force_(force), crest_factor_(crest_factor), needed_([needed = std::move(needed)] {
        // The needed force is rounded exactly as the message prints it. If 12.344 is needed, the
        // operator is told 12.34, and typing 12.34 is then accepted.
        return text::LeadingNumber(InHundredths(needed()));
      }) {
  OnEntry = [this](const std::string& typed) { Take(text::LeadingNumber(typed)); };
}

void ForceLimitEntry::Refresh() {
  ForceLimitNoted = ForceLimitNoted || force_.on;
  Display(force_.limit > 0 ? text::Plain(force_.limit) : "");
  MarkOverload(*this, SensorOverloaded());
}

void ForceLimitEntry::SwitchOn() {
  // A stored limit takes precedence over the needed force. If neither is above zero, Take receives
  // 0 and switches limiting off again.
  const double limit = force_.limit > 0 ? force_.limit : std::max(needed_(), 0.0);
  if (limit > 0) {
    if (!ChanTbl[2].IsOn()) ChanTbl[2].sensitivity = kUsualSensitivity;
    if (!std::exchange(ForceLimitNoted, true)) {
      HelpMsgBox(kForceNeededMessage, "Please verify the accuracy of the System Settings");
    }
  }
  // Must come before Take, which enforces the minimum, and explains a missing limit, only while
  // limiting is on.
  force_.on = true;
  Take(limit);
  SetFocus();
}

void ForceLimitEntry::SupplyMissingLimit() {
  if (!force_.on || force_.limit > 0) return;
  force_.limit = text::ToSingle(needed_());
  // Written as a negation so that a NaN also switches limiting off.
  if (!(force_.limit > 0)) SwitchOffForNoLimit(force_);
}

bool ForceLimitEntry::SensorOverloaded() const {
  return force_.on && force_.limit * crest_factor_ * ChanTbl[2].sensitivity > kInputRange;
}

void ForceLimitEntry::CheckSensor() const {
  if (!SensorOverloaded()) return;
  HelpMsgBox(kSensorMessage,
             "The force sensitivity specified is too sensitive for the programmed force");
}

void ForceLimitEntry::Take(double limit) {
  const double needed = needed_();
  if (limit == 0) {
    SwitchOffForNoLimit(force_);
  } else if (limit < 0 || (force_.on && text::ToSingle(limit) < text::ToSingle(needed))) {
    HelpMsgBox(kForceNeededMessage, "The force limit cannot be less than the force needed (" +
                                        InHundredths(needed) + " lbs)");
    if (limit > 0) force_.limit = text::ToSingle(needed);
  } else {
    force_.limit = text::ToSingle(limit);
  }
  Refresh();
  if (OnEdited) OnEdited();
  CheckSensor();
}

}  // namespace quorvel
