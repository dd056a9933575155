#pragma once

#include <chrono>

namespace host {

using Duration = std::chrono::nanoseconds;
using Instant = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

/// The monotonic time behind every timer and wait. Any thread.
Instant Now();

/// The calendar time, for display and records. It can jump: never time anything with it.
WallTime WallNow();

/// Seconds from `start` until now.
double SecondsSince(Instant start);

/// While one exists it replaces the machine's clock in this process, and time passes only when it
/// is told to. The event loop skips ahead on it where it would otherwise sleep.
class SimulatedClock {
 public:
  explicit SimulatedClock(WallTime start = std::chrono::system_clock::now());
  ~SimulatedClock();
  SimulatedClock(const SimulatedClock&) = delete;
  SimulatedClock& operator=(const SimulatedClock&) = delete;

  /// The one in force, or null while the machine's clock is.
  static SimulatedClock* Current();

  /// Time never goes back: an instant that has passed changes nothing.
  void AdvanceTo(Instant instant);
  void Advance(Duration duration) { AdvanceTo(Now() + duration); }
};

}  // namespace host
