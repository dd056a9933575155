#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/host/clock.h"

class QSocketNotifier;

namespace forms {

class Form;

/// Handles the input, timers and repaints that are due now, without sleeping.
void DoEvents();

/// Sleeps in the event loop: timers, watches and the operator's input keep running inside.
void Wait(host::Duration duration);

/// Like Wait, but ends as soon as `done` holds, and tells whether it did. `done` is looked at after
/// every event and every other millisecond, so it may watch what another process writes.
bool WaitUntil(const std::function<bool()>& done, host::Duration timeout);

/// A periodic timer, off at first. It runs inside waits, menus, boxes and dialogs too. A late tick
/// is not made up for.
class Timer {
 public:
  using Milliseconds = std::chrono::milliseconds;

  explicit Timer(Milliseconds interval);
  /// A timer that falls silent for good when its form is unloaded.
  Timer(const Form& owner, Milliseconds interval);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  /// Switching on a timer that is on changes nothing.
  void SetEnabled(bool enabled);
  /// Off, then on: the next tick is a whole interval away.
  void Restart();

  /// A new interval restarts a running timer. With an interval of zero it never ticks.
  void SetInterval(Milliseconds interval);

  /// Lets it tick while its own handler is waiting, which it otherwise does not.
  void SetReentrant(bool reentrant);

  std::function<void()> OnTimer;

 private:
  friend class Scheduler;

  const Form* owner_ = nullptr;
  Milliseconds interval_;
  host::Instant due_;
  bool enabled_ = false;
  bool reentrant_ = false;
  /// Shared with the ticks under way, which may outlive the timer.
  std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

/// Runs a handler whenever a descriptor has something to read, inside waits, menus, boxes and
/// dialogs too. It is called again until the input has been taken, even while the handler itself
/// is waiting: read first. Stop it before the descriptor is closed.
class InputWatch {
 public:
  InputWatch() = default;
  /// A watch that falls silent for good when its form is unloaded.
  explicit InputWatch(const Form& owner) : owner_(&owner) {}
  ~InputWatch() { Stop(); }
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

  void Start(int descriptor, std::function<void()> handler);
  void Stop();

 private:
  const Form* owner_ = nullptr;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace forms
