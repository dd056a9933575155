/*
 * Drives a set of timers from one single-shot alarm, set for the earliest that may run. When it
 * goes off, RunDue ticks the due timers one by one, earliest first, and sets it again. Under a
 * simulated clock the alarm stays stopped. A Scheduler must be constructed before Get is called.
 */
#include "platform/forms/detail/scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/forms/detail/dispatch.h"
#include "platform/forms/form.h"

namespace forms {
namespace {

using namespace std::chrono_literals;

Scheduler* instance = nullptr;

}  // namespace

std::chrono::milliseconds DelayUntil(host::Instant instant) {
  // Rounded up, so that the alarm does not go off just before the timer is due: 2.3 ms becomes 3.
  // A wait cut to 24 hours ends with nothing due, and RunDue sets the alarm again.
  const auto delay = std::chrono::ceil<std::chrono::milliseconds>(instant - host::Now());
  return std::clamp<std::chrono::milliseconds>(delay, 0ms, 24h);
}

Scheduler::Scheduler() {
  instance = this;
  alarm_.setSingleShot(true);
  alarm_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&alarm_, &QTimer::timeout, [this] { RunDue(); });
}

Scheduler::~Scheduler() { instance = nullptr; }

Scheduler& Scheduler::Get() {
  assert(instance && "a forms::Application must exist");
  return *instance;
}

Timer* Scheduler::Earliest() const {
  Timer* earliest = nullptr;
  for (Timer* timer : timers_) {
    if (!timer->enabled_ || timer->interval_ <= 0ms) continue;
    if (*timer->running_ > 0 && !timer->reentrant_) continue;
    if (timer->owner_ && timer->owner_->Unloaded()) continue;
    if (!earliest || timer->due_ < earliest->due_) earliest = timer;
  }
  return earliest;
}

std::optional<host::Instant> Scheduler::NextDue() const {
  const Timer* timer = Earliest();
  return timer ? std::optional(timer->due_) : std::nullopt;
}

void Scheduler::Rearm() {
  const auto due = NextDue();
  if (due && !host::SimulatedClock::Current()) {
    alarm_.start(DelayUntil(*due));
  } else {
    alarm_.stop();
  }
}

void Scheduler::RunDue() {
  const host::Instant start = host::Now();
  // The start is read once, so that timers falling due during the loop cannot keep it going for
  // ever. Earliest is asked anew because a handler may change the timers.
  for (Timer* timer = Earliest(); timer && timer->due_ <= start; timer = Earliest()) Tick(*timer);
  Rearm();
}

void Scheduler::Tick(Timer& timer) {
  // Counting from the due time keeps the period exact; after a stall that would crowd two ticks.
  const host::Instant now = host::Now();
  // With a period of 100 ms and a tick due at 1000, running at 1040 sets the next for 1100, but
  // running at 1060 sets it for 1160.
  const bool stalled = (now - timer.due_) * 2 > timer.interval_;
  timer.due_ = (stalled ? now : timer.due_) + timer.interval_;

  // The handler may destroy its timer, so the count is held here and the handler is copied; the
  // timer is not touched after the dispatch.
  const std::shared_ptr<int> running = timer.running_;
  ++*running;
  Rearm();  // The others must go on if this handler waits.
  DispatchEvent([handler = timer.OnTimer] {
    if (handler) handler();
  });
  --*running;
}

}  // namespace forms
