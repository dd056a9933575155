/*
 * Trims, splits and replaces text. Trim, Lines and TakeWholeLine hand out views into the caller's
 * characters, which must outlive them, while ReplaceAll builds a new string.
 */
#include "platform/text/strings.h"

namespace text {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) + 1 - first);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string result;
  // An empty `from` would match forever without using up any text, so it skips the loop. Replaced
  // text is not searched again: "a" can safely become "aa".
  for (size_t at; !from.empty() && (at = text.find(from)) != text.npos;) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return result.append(text);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A final line break adds no empty line: "a\n" is one line, "a\n\nb" is three.
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::optional<std::string_view> TakeWholeLine(std::string_view& text) {
  const size_t end = text.find('\n');
  // `text` stays untouched here, so the caller can still look at the unfinished line.
  if (end == text.npos) return std::nullopt;
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace text
