/*
 * Measures run time, idle renewals and date changes against a stored instant or date, so the
 * results do not depend on how regularly the ticks come.
 */
#include "operator/common/run_timers.h"

#include <utility>

#include "platform/host/idle_inhibition.h"
#include "platform/text/times.h"

namespace quorvel {

using std::chrono::seconds;

seconds SecondsCounter::Take() {
  // To the nearest, or a tick that is a moment early would count 0 and the next one 2.
  const auto step = std::max(std::chrono::round<seconds>(host::Now() - counted_to_), seconds(0));
  // Moving on by the counted step keeps the remainder: after 1.4 s this counts 1, and 0.4 s stays
  // for the next tick.
  counted_to_ += step;
  return step;
}

void KeepAwake::Tick(bool under_way) {
  constexpr auto kRenewal = std::chrono::seconds(45);
  if (!under_way || host::Now() - renewed_ <= kRenewal) return;
  renewed_ = host::Now();
  host::InhibitIdle(true);
}

bool DayWatch::NewDay() {
  const std::string before = std::exchange(day_, Today());
  return before != day_;
}

std::string DayWatch::Today() { return text::ShortDate(host::WallNow()); }

seconds ProgrammedTime(std::string_view hms) { return text::ParseHms(hms).value_or(seconds(0)); }

seconds TimeLeft(seconds programmed, seconds at_full_test) {
  // Equal times leave 0; 61 s run of 60 s programmed gives 60 again.
  return at_full_test > programmed ? programmed : programmed - at_full_test;
}

std::string ClockText() {
  const host::WallTime now = host::WallNow();
  return text::ShortDate(now) + "   " + text::TimeOfDay(now);
}

}  // namespace quorvel
