/*
 * Takes an operator's entry for one input channel, stores the result in the shared `ChanTbl`, and
 * then settles what depends on it. The order in `Take` matters: store, make sure one channel is
 * on, choose the control channel again, redraw, and only then tell the owner.
 */
#include "operator/common/panels/sensitivity_entry.h"

#include <algorithm>

#include "operator/common/access_rights.h"
#include "operator/common/input_channels.h"
#include "operator/common/messages.h"
#include "operator/common/test_state.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr int kNoChannelMessage = 2001;
constexpr int kRangeMessage = 2017;

}  // namespace

// Only channel 1 is ever revived. Typing the off word for channel 1 while channel 2 is off
// therefore brings channel 1 back at `kUsualSensitivity`, not at its former value.
void KeepOneChannelOn() {
  if (ChanTbl[1].IsOn() || ChanTbl[2].IsOn()) return;
  ChanTbl[1].sensitivity = kUsualSensitivity;
  HelpMsgBox(kNoChannelMessage, "At least one channel must be active.");
}

SensitivityEntry::SensitivityEntry(int channel, std::string off_word)
    : channel_(channel), off_word_(std::move(off_word)) {
  SetItems({"1000.0", "  500.0", "  100.0", "    50.0", "    10.0", "    " + off_word_});
  OnEntry = [this](const std::string& typed) { Take(typed); };
}

void SensitivityEntry::Refresh() {
  const InputChannel& input = ChanTbl[channel_];
  Display(input.IsOn() ? text::Format(input.sensitivity, "##.0") : off_word_);
  SetEnabled(AcsOk[AcsItem::kInputSensitivity]);
}

void SensitivityEntry::Take(const std::string& typed) {
  const double wanted = text::LeadingNumber(typed);
  const double allowed = std::clamp(wanted, kLeastSensitivity, kMostSensitivity);
  // Zero means off and must not draw the range message, though it lies outside the range. A typed
  // -3 is not zero, so it draws the message and becomes `kLeastSensitivity`.
  if (wanted != 0 && wanted != allowed) {
    HelpMsgBox(kRangeMessage, "Input Sensitivity range: 0.8 to 1200.0 mV/g");
  }
  ChanTbl[channel_].sensitivity = wanted == 0 ? kOffSensitivity : allowed;
  KeepOneChannelOn();
  // Both channels must be final here, because the choice is made from the two of them.
  CtlChan = LiveControl(CtlChan, ChanTbl[1], ChanTbl[2]);
  Refresh();
  if (OnEdited) OnEdited();
}

}  // namespace quorvel
