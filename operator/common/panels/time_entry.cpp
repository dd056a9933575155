/*
 * Checks a typed time and keeps it as text in a string owned by the test state. `MayType` filters
 * single keys, and `CheckTime` judges the finished text and reports each fault while still giving
 * a corrected time. `TimeEntry` then decides from its `Faulty` mode whether that time replaces the
 * stored one.
 */
#include "operator/common/panels/time_entry.h"

#include <algorithm>
#include <ranges>

#include "platform/forms/application.h"
#include "platform/text/numbers.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

constexpr int kLength = std::string_view("hh:mm:ss").size();
constexpr int kColons = 2;

struct TimePart {
  std::chrono::seconds unit;
  double most;
  TimeEntryFault fault;
};

/// Beyond the two that "hh" has.
size_t ExtraHourDigits(int most_hours) { return std::to_string(most_hours).size() - 2; }

}  // namespace

CheckedTime CheckTime(std::string_view typed, std::chrono::seconds least, int most_hours) {
  const size_t shortest = kLength;
  // With `most_hours` at 99 the text must have exactly 8 characters. With 999 it may have 8 or 9.
  const bool fits =
      typed.size() >= shortest && typed.size() <= shortest + ExtraHourDigits(most_hours);
  if (!fits || std::ranges::count(typed, ':') != kColons) {
    return {std::nullopt, {TimeEntryFault::kFormat}};
  }
  std::chrono::seconds time{};
  std::vector<TimeEntryFault> faults;
  const TimePart parts[] = {{1h, static_cast<double>(most_hours), TimeEntryFault::kHours},
                            {1min, 59, TimeEntryFault::kMinutes},
                            {1s, 59, TimeEntryFault::kSeconds}};
  // Two colons always split into three pieces, so `part` stays within the table. The table must
  // keep the order hours, minutes, seconds.
  const TimePart* part = parts;
  for (const auto digits : std::views::split(typed, ':')) {
    const double number = text::LeadingNumber({digits.begin(), digits.end()});
    // For "00:75:10" the minutes are cut to 59 and one fault is noted, which leaves 59 min 10 s.
    const double allowed = std::clamp(number, 0.0, part->most);
    if (allowed != number) faults.push_back(part->fault);
    time += part->unit * static_cast<int>(allowed);
    ++part;
  }
  // Compared after the parts are clamped, so one entry can draw this fault as well as a range
  // fault.
  if (time < least) {
    faults.push_back(least > 1s ? TimeEntryFault::kUnderThirtySeconds : TimeEntryFault::kZero);
  }
  return {time, faults};
}

TimeEntry::TimeEntry(std::string& stored, std::chrono::seconds least, Faulty faulty)
    : stored_(stored) {
  SetMaxLength(kLength);
  // The box is always full, so a digit typed at a bare caret would be lost without a sign.
  OnGotFocus = [this] { SelectAll(); };
  Accepts = [this](char32_t character) { return MayType(character); };
  OnEntry = [this, least, faulty](const std::string& typed) {
    const auto [time, faults] = CheckTime(typed, least);
    std::ranges::for_each(faults, TimeEntryMsg);
    // A text of the wrong form has no time, so the stored value survives in either mode. The
    // `Refresh` that follows puts that value back in the box.
    if (time && (faults.empty() || faulty == Faulty::kIsCorrected)) stored_ = text::Hms(*time);
    Refresh();
  };
}

bool TimeEntry::MayType(char32_t character) const {
  // A third colon is refused without a beep.
  if (character == U':') return std::ranges::count(Text(), ':') < kColons;
  if (character >= U'0' && character <= U'9') return true;
  // Other control characters pass, so that keyboard shortcuts work. Backspace is left out and ends
  // in the beep like a letter.
  const bool is_shortcut = character < U' ' && character != forms::kBackspaceCharacter;
  if (is_shortcut) return true;
  forms::Beep();
  return false;
}

}  // namespace quorvel
