/*
 * Starts the engine, sends it requests and tells whether it has answered, is late or is gone.
 * Launch sets `in_use_`, without which requests are dropped. Ask marks the answer word pending
 * before it posts, and Pending, Overdue and Await then follow that word, while Post alone expects
 * no answer. Two warnings about sound devices and a scoped pause of the engine's time-out complete
 * it.
 */
#include "operator/common/engine_link.h"

#include <string>

#include "library/device_store.h"
#include "library/operator_side.h"
#include "operator/common/messages.h"
#include "platform/host/settings.h"

namespace quorvel {

using brantle::EngAck;
using brantle::EngineRequest;
using brantle::WatchdogMs;

void EngineLink::Launch(std::string_view mode_word) {
  std::string command = "Dravek";
  if (!mode_word.empty()) command.append(" ").append(mode_word);

  in_use_ = true;
  // Set before the launch, since a later store could wipe out the new engine's AckDone.
  stats_[EngAck] = brantle::AckPending;
  brantle::loadEngine(command.c_str());
  // Taken after loadEngine, which can block while an earlier engine closes, so that this time does
  // not count as overdue.
  asked_at_ = host::Now();
  watchdog_.Restart();
}

void EngineLink::Close() {
  Post(EngineRequest::StopOutput);
  Abandon();
  // Cleared last, because Post drops everything once it is false.
  in_use_ = false;
  watchdog_.SetEnabled(false);
}

// `in_use_` stays set, so Gone turns true once the posted CloseEngine brings EngineStatus to 0.
void EngineLink::Abandon() { Post(EngineRequest::CloseEngine); }

void EngineLink::Post(EngineRequest request) {
  if (!in_use_) return;
  if (request == EngineRequest::NewDrive) stats_[brantle::DriveNumber] = ++drive_number_;
  NoteRequest();
  brantle::callEngine(request);
}

void EngineLink::Ask(EngineRequest request) {
  ClearAnswer();
  Post(request);
}

void EngineLink::Ask(int32_t (*post)()) {
  if (!in_use_) return;
  ClearAnswer();
  NoteRequest();
  post();
}

bool EngineLink::Pending() const {
  return in_use_ && !Gone() && stats_[EngAck] == brantle::AckPending;
}

bool EngineLink::Gone() const {
  return in_use_ && (brantle::EngineStatus() == 0 || stats_[EngAck] == brantle::AckEngineGone);
}

// An engine that fails before it is ready reports nothing, so only its missing window shows the
// end.
bool EngineLink::Ended() const { return in_use_ && (Gone() || !brantle::EngineWindowExists()); }

host::Duration EngineLink::Overdue() const {
  return Pending() ? host::Now() - asked_at_ : host::Duration::zero();
}

// A misfire counts as an answer and gives true; a time-out or a lost engine gives false.
bool EngineLink::Await(host::Duration timeout) const {
  return forms::WaitUntil([this] { return !Pending(); }, timeout) && !Gone();
}

void EngineLink::NoteRequest() {
  // Further requests to an engine that owes an answer must not make the debt look new.
  if (!Pending()) asked_at_ = host::Now();
  watchdog_.Restart();
}

void EngineLink::ClearAnswer() {
  // AckEngineGone must stay in place, or a wait would go on for an engine that cannot answer.
  if (!in_use_ || Gone()) return;
  // Must precede the store below: once the word is pending, NoteRequest keeps the old `asked_at_`.
  NoteRequest();
  stats_[EngAck] = brantle::AckPending;
}

void TellOfSharedDrive(const brantle::StatsArray& stats) {
  static bool told = false;
  if (told || stats[brantle::SharedDrive] != 1) return;
  told = true;
  forms::MsgBox({.text = kSharedDriveText, .icon = forms::Icon::kWarning});
}

void TellOfStandInDevices() {
  static std::string told;
  const host::Settings settings = host::ReadSettings();
  const auto stored = [&](const char* value) {
    return settings.Text(brantle::kDeviceKey, value).value_or("");
  };
  const DeviceStandIn stand_in{.chosen_output = stored(brantle::kOutputDeviceValue),
                               .chosen_input = stored(brantle::kInputDeviceValue),
                               .output = stored(brantle::kOutputStandInValue),
                               .input = stored(brantle::kInputStandInValue)};
  if (stand_in.output.empty() && stand_in.input.empty()) return;
  const std::string text = StandInText(stand_in);
  if (text == told) return;
  told = text;
  forms::MsgBox({.text = text, .icon = forms::Icon::kWarning});
}

EngineWatchdogPause::EngineWatchdogPause(EngineLink& link, brantle::StatsArray& stats,
                                         bool drive_on)
    : link_(link), stats_(stats), kept_ms_(stats[WatchdogMs]) {
  if (drive_on) return;
  stats_[WatchdogMs] = 0;
  link_.Post(EngineRequest::Heartbeat);
}

EngineWatchdogPause::~EngineWatchdogPause() {
  // A relaunch or a start in the meantime has set a time-out of its own.
  if (stats_[WatchdogMs] != 0) return;
  stats_[WatchdogMs] = kept_ms_;
  link_.Post(EngineRequest::Heartbeat);
}

}  // namespace quorvel
