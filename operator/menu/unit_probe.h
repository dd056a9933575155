#pragma once

#include <functional>
#include <string>

#include "platform/forms/events.h"
#include "platform/serial/port.h"

namespace quorvel {

/// Asks COM2, then COM1, for the interface unit's identification, without blocking. It leaves
/// `UnitPort` and `UnitIdent` set and the port closed.
class UnitProbe {
 public:
  enum class Outcome {
    kFound,
    kNoAnswer,
    kNoPort,  ///< COM2 gave no answer, and COM1 cannot be opened.
  };

  explicit UnitProbe(const forms::Form& owner);

  /// `OnDone` may run before this returns.
  void Start();

  std::function<void(Outcome)> OnDone;

 private:
  void Ask(int port);
  bool Receive();
  void GiveUpPort(Outcome outcome);
  void Finish(Outcome outcome);

  serial::Port port_;
  forms::InputWatch input_;
  forms::Timer answer_time_;
  std::string received_;
};

}  // namespace quorvel
