#pragma once

#include <QTimer>
#include <optional>
#include <vector>

#include "platform/forms/events.h"

namespace forms {

/// Runs every Timer on the host's clock. On the real clock one Qt timer wakes it, so that it also
/// runs inside the event loops of Qt's own dialogs.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  static Scheduler& Get();

  void Add(Timer& timer) { timers_.push_back(&timer); }
  void Remove(Timer& timer) { std::erase(timers_, &timer); }

  /// To be called when the next due time may have changed.
  void Rearm();
  std::optional<host::Instant> NextDue() const;
  /// Gives each timer that is due one tick, the most overdue first.
  void RunDue();

 private:
  Timer* Earliest() const;
  void Tick(Timer& timer);

  std::vector<Timer*> timers_;
  QTimer alarm_;
};

/// What to start a Qt timer with so that it does not fire before `instant`.
std::chrono::milliseconds DelayUntil(host::Instant instant);

}  // namespace forms
