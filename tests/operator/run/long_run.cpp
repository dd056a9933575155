/*
 * Takes a run screen through a test of several days on a simulated clock and checks its timers,
 * clock, log and memory on the way. `RunThrough` sets the clock shortly before midnight, starts
 * the run, and goes on in steps of up to an hour, each followed by `Check`. The steps either tick
 * through their whole length or jump most of it. The last minute is waited out, and `CheckEnd`
 * then judges how the run ended.
 */
#include "tests/operator/run/long_run.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

#include "platform/forms/forms.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using std::chrono::seconds;

std::tm Local(host::WallTime time) {
  const std::time_t stamp = std::chrono::system_clock::to_time_t(time);
  std::tm fields{};
  ::localtime_r(&stamp, &fields);
  return fields;
}

// `strftime` returns the length it wrote, or 0 when the text does not fit, which gives an empty
// string.
std::string Formatted(host::WallTime time, const char* pattern) {
  const std::tm fields = Local(time);
  char text[64];
  return std::string(text, std::strftime(text, sizeof text, pattern, &fields));
}

/// The run screen's clock: the date without leading zeros, and the hour without one.
std::string ClockAt(host::WallTime time) {
  // `tm_mon` counts from 0 and `tm_year` from 1900, hence the additions.
  const std::tm fields = Local(time);
  return std::to_string(fields.tm_mon + 1) + '/' + std::to_string(fields.tm_mday) + '/' +
         std::to_string(fields.tm_year + 1900) + "   " + std::to_string(fields.tm_hour) +
         Formatted(time, ":%M:%S");
}

// The log is held as shown, as printed and in the text box's own copy, each growing as one.
constexpr long kCopiesOfTheLog = 4;
constexpr long kMemorySlackKb = 2048;
// The end of a jump that is waited out, for the screen to catch up before it is checked.
constexpr auto kAfterAJump = 2s;
constexpr auto kWarmUp = 5min;
constexpr auto kBeforeMidnight = 2min;
constexpr char kEnded[] = "Timer Shutdn";

}  // namespace

// At 10:00:00 with 2 min `before`, the wait is 13 h 58 min. At 23:59:00 it comes to -1 min,
// already too late for this midnight, so a day is added.
void LongRunWatch::PutClockBeforeMidnight(std::chrono::minutes before) {
  const host::WallTime now = host::WallNow();
  const std::tm fields = Local(now);
  const seconds into_day = fields.tm_hour * 1h + fields.tm_min * 1min + fields.tm_sec * 1s;
  seconds wait = 24h - before - into_day;
  if (wait < 0s) wait += 24h;
  host::SimulatedClock::Current()->Advance(wait);
  forms::Wait(1s);
}

// The first hours of full test to tick through instead of jumping. Unset, or not a number, it is
// 0.
int LongRunWatch::TickedHours() {
  const char* hours = std::getenv("QUORVEL_TICKED_HOURS");
  return hours ? std::atoi(hours) : 0;
}

void LongRunWatch::RunThrough(const Step& press_test, const Step& start_to_full_test) {
  ASSERT_TRUE(press_test());
  PutClockBeforeMidnight(kBeforeMidnight);
  // Taken after the clock was moved, or that move would count as time of the run.
  start_ = host::Now();
  start_wall_ = host::WallNow();
  ASSERT_TRUE(start_to_full_test());
  full_test_start_ = host::Now();
  ASSERT_NO_FATAL_FAILURE(RunToLastMinute());
  EXPECT_EQ(LineOf(kEnded), "") << "It ended early.";

  // About a minute is left, so 2 min leaves room for a late end. The wall time is taken right
  // after, because the log line has to begin with that very second.
  ASSERT_TRUE(forms::WaitUntil([this] { return !LineOf(kEnded).empty(); }, 2min)) << Log();
  CheckEnd(host::WallNow());
}

void LongRunWatch::CheckEnd(host::WallTime end) const {
  EXPECT_NEAR(host::SecondsSince(full_test_start_), kRunTime.count(), 1.5);
  EXPECT_EQ(driver_.Text(screen_ + "FullTstTime"), kRunTimeText);
  EXPECT_EQ(driver_.Text(screen_ + "TmRemTimer"), "00:00:00");
  EXPECT_EQ(Midnights(), 5);
  // The time of day it ended, and the full test time.
  const std::string line = LineOf(kEnded);
  EXPECT_TRUE(line.starts_with(LogTime(end))) << line;
  // Searched from the end mark on, so that the time of day before it cannot be taken for the full
  // test time.
  EXPECT_NE(line.find(kRunTimeText, line.find(kEnded)), line.npos) << line;
}

void LongRunWatch::Tick(seconds length) {
  forms::Wait(length);
  Check();
}

// An hour becomes an advance of 3598 s and a wait of 2 s. `length` has to be more than
// `kAfterAJump`, or the clock would be asked to go back; `RunToLastMinute` ticks through such
// short stretches.
void LongRunWatch::Jump(seconds length) {
  host::SimulatedClock::Current()->Advance(length - kAfterAJump);
  forms::Wait(kAfterAJump);
  Check();
}

void LongRunWatch::RunToLastMinute() {
  // What is made once, for the graphs and the first records, is made by then.
  Tick(kWarmUp);
  // Until this is set, `Check` leaves memory out, as it did in the warm-up just above.
  baseline_kb_ = ResidentKb();
  baseline_log_ = Log().size();
  const seconds last_minute = kRunTime - 1min;
  while (FullTestPassed() < last_minute) {
    // Worked out anew from the clock each time, so small overruns do not add up, and cut short so
    // that no step is aimed past the last minute.
    const seconds stretch = std::min<seconds>(1h, last_minute - FullTestPassed());
    if (FullTestPassed() < TickedHours() * 1h || stretch <= kAfterAJump) {
      Tick(stretch);
    } else {
      Jump(stretch);
    }
  }
  std::cout << "Resident memory " << baseline_kb_ << " kB after " << kWarmUp.count()
            << " min of full test, " << ResidentKb()
            << " kB a minute before the end; the log grew from " << baseline_log_ << " to "
            << Log().size() << " characters.\n";
}

seconds LongRunWatch::Shown(std::string_view timer) const {
  // Text that is not a time reads as -1 s, so that it shows up as a wrong value in the checks.
  return text::ParseHms(driver_.Text(screen_ + std::string(timer))).value_or(-1s);
}

seconds LongRunWatch::FullTestShown() const { return Shown("FullTstTime"); }

seconds LongRunWatch::FullTestPassed() const {
  return std::chrono::round<seconds>(host::Now() - full_test_start_);
}

void LongRunWatch::Check() const {
  const seconds passed = std::chrono::round<seconds>(host::Now() - start_);
  SCOPED_TRACE(testing::Message() << "after " << passed.count() << " s of the run");
  // The timers count on the clock's tick, once a second.
  EXPECT_LE(std::chrono::abs(Shown("ElapTime") - passed), 1s);
  EXPECT_LE(std::chrono::abs(FullTestShown() - FullTestPassed()), 1s);
  // Exact, unlike the checks above: both timers have to change on the same tick.
  EXPECT_EQ(FullTestShown() + Shown("TmRemTimer"), seconds(kRunTime));

  const std::string clock = driver_.Text(screen_ + "Clock");
  const host::WallTime now = host::WallNow();
  // The screen may not have had its tick for this second yet, so the second before is right too.
  EXPECT_TRUE(clock == ClockAt(now) || clock == ClockAt(now - 1s))
      << clock << " at " << ClockAt(now);

  const std::string log = Log();
  int new_days = 0;
  for (size_t at = log.find("New Day"); at != log.npos; at = log.find("New Day", at + 1)) {
    ++new_days;
  }
  EXPECT_EQ(new_days, Midnights()) << log;
  if (Midnights() > 0) {
    EXPECT_NE(log.find(LogDate(now)), log.npos) << log;
  }

  if (baseline_kb_ == 0) return;
  const long log_growth_kb = static_cast<long>(log.size() - baseline_log_) / 1024;
  const long growth_kb = ResidentKb() - baseline_kb_;
  // With a log grown by 100 kB, 4 × 100 + 2048 = 2448 kB are allowed.
  EXPECT_LE(growth_kb, kCopiesOfTheLog * log_growth_kb + kMemorySlackKb)
      << "the log grew by " << log_growth_kb << " kB";
}

std::string LongRunWatch::LineOf(std::string_view part) const {
  const std::string log = Log();
  const size_t at = log.find(part);
  if (at == log.npos) return {};
  // On the first line `rfind` gives `npos`, and adding 1 wraps it to 0, the start of the log. The
  // line is cut before its carriage return, or runs to the end of the log if there is none.
  const size_t start = log.rfind('\n', at) + 1;
  return log.substr(start, log.find('\r', at) - start);
}

long LongRunWatch::ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // The second field counts pages: with pages of 4096 bytes, 1000 of them are 4000 kB.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

std::string LongRunWatch::LogDate(host::WallTime time) { return Formatted(time, "%m/%d/%y"); }

std::string LongRunWatch::LogTime(host::WallTime time) { return Formatted(time, "%H:%M:%S"); }

// Numbers the local calendar days, so 23:59 and 00:01 two minutes later differ by 1. Going by the
// date and not by 24 h keeps a day of 23 or 25 h, when the clocks change, as one.
long LongRunWatch::LocalDay(host::WallTime time) {
  const std::tm fields = Local(time);
  using namespace std::chrono;
  const year_month_day date{year(fields.tm_year + 1900), month(fields.tm_mon + 1),
                            day(fields.tm_mday)};
  return sys_days(date).time_since_epoch().count();
}

}  // namespace quorvel
