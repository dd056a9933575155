#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/forms/driver/driver.h"
#include "platform/host/clock.h"

// A demonstration test of a hundred hours, less the second the programs allow no more of, run
// through on the simulated clock from shortly before midnight. On every tick a simulated hour takes
// some 15 s of random and 80 s of sine, so CI ticks through the first minutes, across midnight,
// and jumps the rest an hour at a time, as a program that stood still would see it. To tick through
// the first hours, or all of them (some 25 min of random, two hours of sine):
//   QUORVEL_TICKED_HOURS=100 build/tests/random_run_test --gtest_filter='LongRun*'
//   QUORVEL_TICKED_HOURS=100 build/tests/sine_run_test --gtest_filter='LongRun*'

namespace quorvel {

/// Watches one run screen's timers, clock, log and the memory of this process through a long run.
/// `screen` is the prefix of its controls' names.
class LongRunWatch {
 public:
  /// The longest run time a program may ask for.
  static constexpr std::chrono::seconds kRunTime =
      std::chrono::hours(100) - std::chrono::seconds(1);
  static constexpr const char* kRunTimeText = "99:59:59";

  LongRunWatch(const forms::Driver& driver, std::string screen)
      : driver_(driver), screen_(std::move(screen)) {}

  using Step = std::function<testing::AssertionResult()>;
  /// Opens the run screen, puts the clock shortly before midnight, starts to full level, and runs
  /// the test through on `kRunTime` of schedule, checking every hour and at the end.
  void RunThrough(const Step& press_test, const Step& start_to_full_test);

 private:
  /// Lets the simulated calendar reach `before` ahead of the coming local midnight.
  static void PutClockBeforeMidnight(std::chrono::minutes before);
  /// How many hours to run on every tick; the rest is jumped.
  static int TickedHours();

  /// The timers, the clock and the log's dates agree with the time that has passed; memory is flat
  /// apart from what the log has grown.
  void Check() const;
  /// Full test time on the shown timer, and since reaching full level.
  std::chrono::seconds FullTestShown() const;
  std::chrono::seconds FullTestPassed() const;

  /// Resident memory, in kB.
  static long ResidentKb();
  /// Of a time: the local date as "mm/dd/yy", the local time as "hh:mm:ss", and the days since the
  /// epoch to its local date.
  static std::string LogDate(host::WallTime time);
  static std::string LogTime(host::WallTime time);
  static long LocalDay(host::WallTime time);
  /// Midnights passed since the start.
  long Midnights() const { return LocalDay(host::WallNow()) - LocalDay(start_wall_); }

  /// The newest line of the log that holds `part`.
  std::string LineOf(std::string_view part) const;
  std::string Log() const { return driver_.Text(screen_ + "TstLog"); }
  std::chrono::seconds Shown(std::string_view timer) const;

  /// From full level to a minute before the schedule ends, checking every hour.
  void RunToLastMinute();
  /// It ended on time, and logged so.
  void CheckEnd(host::WallTime end) const;
  void Tick(std::chrono::seconds length);
  void Jump(std::chrono::seconds length);

  const forms::Driver& driver_;
  std::string screen_;
  host::Instant start_, full_test_start_;
  host::WallTime start_wall_;
  long baseline_kb_ = 0;
  size_t baseline_log_ = 0;
};

}  // namespace quorvel
