#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/host/clock.h"

// The arithmetic of the run screens' clocks.

namespace quorvel {

/// Deals out the time that has passed in whole seconds, to a tick that comes about once a second.
/// Nothing is lost however late the tick is, and setting the calendar changes nothing.
class SecondsCounter {
 public:
  /// What passed until now is not counted.
  void Restart() { counted_to_ = host::Now(); }
  std::chrono::seconds Take();

 private:
  host::Instant counted_to_ = host::Now();
};

/// Renews the desktop's idle inhibition every 45 s or so while a test is under way, from a tick
/// that comes about once a second, so that a desktop that has dropped it takes it up again.
class KeepAwake {
 public:
  void Tick(bool under_way);

 private:
  host::Instant renewed_{};
};

/// Which run timers a reset clears.
enum class TimerChoice { kComplete, kElapsed, kFullTest, kRemaining };

/// Notices the calendar day changing.
class DayWatch {
 public:
  /// Whether the date is another than at the last call, or at construction.
  bool NewDay();

 private:
  static std::string Today();

  std::string day_ = Today();
};

/// A program's "hh:mm:ss"; zero when it is empty or no time.
std::chrono::seconds ProgrammedTime(std::string_view hms);

/// What a recalled test still has to run. One that has run over starts again from the top.
std::chrono::seconds TimeLeft(std::chrono::seconds programmed, std::chrono::seconds at_full_test);

/// Whether a timer has passed a multiple of `period` on its way from `before` to `after`.
constexpr bool PassedMark(std::chrono::seconds before, std::chrono::seconds after,
                          std::chrono::seconds period) {
  return after / period > before / period;
}

/// Of full-test time, between saves of the last test.
inline constexpr std::chrono::minutes kAutosavePeriod{5};

/// The date and time as a run screen shows them.
std::string ClockText();

}  // namespace quorvel
