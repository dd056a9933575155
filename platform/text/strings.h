#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

/// The line end of every file and of every text of several lines.
inline constexpr char kCrLf[] = "\r\n";

/// Without the blanks, tabs and line breaks at either end. A view into `text`.
std::string_view Trim(std::string_view text);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

/// The lines without their ends (CR LF or LF), as views into `text`. The last needs no end.
std::vector<std::string_view> Lines(std::string_view text);

/// The first line of `text` without its end, taken off `text`; nothing when its end is missing, as
/// in a file that was cut short.
std::optional<std::string_view> TakeWholeLine(std::string_view& text);

}  // namespace text
