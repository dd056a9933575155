#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/clock.h"

namespace text {

/// `time` in the local time zone, laid out by `pattern`.
///
///   d dd   day        m mm mmm   month, "mmm" as "Mar"     yy yyyy   year
///   h hh   hour 0-23  n nn       minute                    s ss      second
///
/// After an hour, "m" and "mm" mean the minute. Any other character is copied, as is one after "\".
std::string FormatTime(host::WallTime time, std::string_view pattern);

/// The forms in which clocks show, and records store, a date and a time of day.
inline std::string ShortDate(host::WallTime time) { return FormatTime(time, "m/d/yyyy"); }
inline std::string TimeOfDay(host::WallTime time) { return FormatTime(time, "h:mm:ss"); }

/// A stored time of day ("9:05:00", "9:05:00 PM") or duration laid out anew by `pattern`. Hours
/// above 23 are kept. Any other text comes back as it is.
std::string FormatTime(std::string_view stored, std::string_view pattern);

/// "hh:mm:ss", with as many digits as the hours need. A negative duration shows as zero.
std::string Hms(std::chrono::seconds duration);

/// The duration of "h:m:s": three groups of digits, with minutes and seconds below 60.
std::optional<std::chrono::seconds> ParseHms(std::string_view text);

}  // namespace text
