/*
 * Lets events run while the program waits, and calls handlers on time or on input. The waits give
 * RunUntil a test and a deadline. A Timer only holds its state and registers with the shared
 * Scheduler, which is told to rearm when that state changes; an InputWatch holds a Qt notifier and
 * runs its handler through DispatchEvent.
 */
#include "platform/forms/events.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/detail/scheduler.h"
#include "platform/forms/form.h"

namespace forms {

using namespace std::chrono_literals;

void DoEvents() { RunPending(); }

void Wait(host::Duration duration) {
  RunUntil([] { return false; }, host::Now() + duration);
}

bool WaitUntil(const std::function<bool()>& done, host::Duration timeout) {
  QTimer poll;  // Only wakes the loop.
  poll.setTimerType(Qt::PreciseTimer);
  poll.start(2ms);

  // Once `done` has held it is not asked again, so a condition that soon passes still counts.
  bool held = false;
  RunUntil([&] { return held = held || done(); }, host::Now() + timeout);
  return held;
}

Timer::Timer(Milliseconds interval) : interval_(interval) { Scheduler::Get().Add(*this); }

Timer::Timer(const Form& owner, Milliseconds interval) : Timer(interval) { owner_ = &owner; }

Timer::~Timer() { Scheduler::Get().Remove(*this); }

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  due_ = host::Now() + interval_;
  Scheduler::Get().Rearm();
}

void Timer::Restart() {
  // SetEnabled ignores a timer that is already on, so the flag is cleared first.
  enabled_ = false;
  SetEnabled(true);
}

void Timer::SetInterval(Milliseconds interval) {
  if (interval == interval_) return;
  interval_ = interval;
  if (enabled_) Restart();
}

void Timer::SetReentrant(bool reentrant) {
  reentrant_ = reentrant;
  Scheduler::Get().Rearm();
}

void InputWatch::Start(int descriptor, std::function<void()> handler) {
  Stop();
  if (descriptor < 0) return;
  notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, [this, run = std::move(handler)] {
    if (owner_ && owner_->Unloaded()) return Stop();
    DispatchEvent(run);
  });
}

void InputWatch::Stop() {
  if (!notifier_) return;
  // Deletion comes later, so this is what stops further signals now.
  notifier_->setEnabled(false);
  // Its own handler may be the caller. The parent sees to it if no event loop runs again.
  notifier_->setParent(QCoreApplication::instance());
  notifier_->deleteLater();
  notifier_ = nullptr;
}

}  // namespace forms
