/*
 * Looks for the interface unit on one port after the other, driven by received data and a timer.
 * `Ask` opens a port, sends the identify command and starts the clock; `Receive` gathers the
 * answer, and `GiveUpPort` goes on to the last port or reports the failure. Success and failure
 * both end in `Finish`.
 */
#include "operator/menu/unit_probe.h"

#include "operator/common/interface_unit.h"

namespace quorvel {
namespace {

constexpr int kFirstPort = 2;
constexpr int kLastPort = 1;
constexpr std::chrono::seconds kAnswerTime{1};

}  // namespace

UnitProbe::UnitProbe(const forms::Form& owner) : input_(owner), answer_time_(owner, kAnswerTime) {
  input_.Start(port_.EventDescriptor(), [this] {
    if (port_.TakeReceiveEvent()) Receive();
  });
  answer_time_.OnTimer = [this] {
    // On a busy machine the answer may be waiting behind this tick.
    if (!Receive()) GiveUpPort(Outcome::kNoAnswer);
  };
}

void UnitProbe::Start() {
  UnitIdent = kUnknownUnit;
  Ask(kFirstPort);
}

void UnitProbe::Ask(int port) {
  UnitPort = port;
  received_.clear();
  if (port_.Open(port)) return GiveUpPort(Outcome::kNoPort);
  port_.Write(unit_command::kIdentify);  // If it fails, no answer comes.
  answer_time_.Restart();
}

bool UnitProbe::Receive() {
  // An answer may come in pieces, so the bytes add up until they parse.
  received_ += port_.Read();
  const std::optional<std::string> identification = ParseIdentification(received_);
  if (!identification) return false;
  UnitIdent = *identification;
  Finish(Outcome::kFound);
  return true;
}

void UnitProbe::GiveUpPort(Outcome outcome) {
  if (UnitPort == kLastPort) return Finish(outcome);
  Ask(kLastPort);
}

void UnitProbe::Finish(Outcome outcome) {
  answer_time_.SetEnabled(false);
  port_.Close();
  // Comes last, so a handler that starts a new probe finds the port closed and the timer off.
  OnDone(outcome);
}

}  // namespace quorvel
