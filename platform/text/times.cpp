/*
 * Turns clock times and durations into text and reads durations back. Both FormatTime overloads
 * and Hms fill a std::tm and end in FormatFields, which walks the pattern one run of equal letters
 * at a time. A stored time goes through ParseHms first, and what that rejects is returned
 * unformatted.
 */
#include "platform/text/times.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>

#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace text {
namespace {

using namespace std::chrono_literals;

constexpr std::array kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kFirstTmYear = 1900;

std::string FormatFields(const std::tm& time, std::string_view pattern) {
  std::string result;
  bool after_hour = false;
  while (!pattern.empty()) {
    const char letter = pattern.front();
    if (std::string_view("dmyhns").find(letter) == pattern.npos) {
      // A "\" at the very end has nothing to protect and is copied itself.
      if (letter == '\\' && pattern.size() > 1) pattern.remove_prefix(1);
      result += pattern.front();
      pattern.remove_prefix(1);
      continue;
    }

    // A run that reaches the end of the pattern gives npos, which the minimum turns into the
    // remaining length.
    const size_t count = std::min(pattern.find_first_not_of(letter), pattern.size());
    pattern.remove_prefix(count);
    const auto digits = [count](int number) { return Format(number, count > 1 ? "00" : "0"); };
    const int year = time.tm_year + kFirstTmYear;
    switch (letter == 'm' && after_hour ? 'n' : letter) {
      case 'd': result += digits(time.tm_mday); break;
      case 'm': result += count > 2 ? kMonths[time.tm_mon] : digits(time.tm_mon + 1); break;
      // 2005 under "yy" is 5, padded to "05".
      case 'y': result += digits(count > 2 ? year : year % 100); break;
      case 'h': result += digits(time.tm_hour); break;
      case 'n': result += digits(time.tm_min); break;
      case 's': result += digits(time.tm_sec); break;
    }
    // Copied characters skip this line, so the colon in "h:mm" does not make "mm" a month. Any
    // other field ends the effect: in "h:mm m" the last "m" is the month again.
    after_hour = letter == 'h';
  }
  return result;
}

std::string FormatDuration(std::chrono::seconds duration, std::string_view pattern) {
  std::tm fields{};
  // Hours are not carried over into days, so 30 hours stay 30.
  fields.tm_hour = static_cast<int>(duration / 1h);
  fields.tm_min = static_cast<int>(duration % 1h / 1min);
  fields.tm_sec = static_cast<int>(duration % 1min / 1s);
  return FormatFields(fields, pattern);
}

}  // namespace

std::string FormatTime(host::WallTime time, std::string_view pattern) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm fields{};
  ::localtime_r(&seconds, &fields);
  return FormatFields(fields, pattern);
}

std::string FormatTime(std::string_view stored, std::string_view pattern) {
  std::string_view clock = Trim(stored);
  const bool afternoon = clock.ends_with("PM");
  const bool twelve_hour = afternoon || clock.ends_with("AM");
  if (twelve_hour) clock.remove_suffix(2);

  std::optional<std::chrono::seconds> time = ParseHms(clock);
  if (!time) return std::string(stored);
  // Twelve o'clock counts as hour 0 of its half day: "12:05:00 AM" is 0:05:00, "12:05:00 PM" is
  // 12:05:00 and "9:05:00 PM" is 21:05:00.
  if (twelve_hour) time = *time % 12h + (afternoon ? 12h : 0h);
  return FormatDuration(*time, pattern);
}

std::string Hms(std::chrono::seconds duration) {
  return FormatDuration(std::max(duration, 0s), "hh:mm:ss");
}

std::optional<std::chrono::seconds> ParseHms(std::string_view text) {
  text = Trim(text);
  std::array<uint16_t, 3> groups{};
  for (uint16_t& group : groups) {
    // An unsigned group takes no minus and fails above 65535, which is thus the highest hour.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), group);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(end - text.data());
    // No colon is taken after the third group, so "1:2:3:4" leaves ":4" behind and is refused
    // below.
    if (&group == &groups.back()) break;
    if (!text.starts_with(':')) return std::nullopt;
    text.remove_prefix(1);
  }
  const auto [hours, minutes, seconds] = groups;
  if (!text.empty() || minutes > 59 || seconds > 59) return std::nullopt;
  return hours * 1h + minutes * 1min + seconds * 1s;
}

}  // namespace text
