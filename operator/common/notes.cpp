/*
 * Converts notes between real line breaks and the one-line form with a marker word, and repairs
 * file contents whose quoted texts run over several lines.
 */
#include "operator/common/notes.h"

#include <algorithm>

#include "platform/text/strings.h"

namespace quorvel {
namespace {

constexpr char kFoldedBreak[] = "CRLF";

bool LeavesTextOpen(std::string_view line) {
  return line.starts_with('"') && (line.size() == 1 || !line.ends_with('"'));
}

}  // namespace

std::string FoldNotes(std::string_view notes) {
  // CRLF pairs become plain line feeds first; otherwise each would leave a stray carriage return
  // before the marker.
  return text::ReplaceAll(text::ReplaceAll(notes, text::kCrLf, "\n"), "\n", kFoldedBreak);
}

std::string UnfoldNotes(std::string_view line) {
  return text::ReplaceAll(line, kFoldedBreak, text::kCrLf);
}

bool MultiLineChk(std::string_view contents) {
  return std::ranges::any_of(text::Lines(contents), LeavesTextOpen);
}

std::optional<std::string> JoinLines(std::string_view contents) {
  std::string joined;
  bool open = false;
  for (const std::string_view line : text::Lines(contents)) {
    // An open text ends at the first line that ends in a quote. The lines "ab and cd" thus join as
    // "abCRLFcd".
    open = open ? !line.ends_with('"') : LeavesTextOpen(line);
    joined.append(line).append(open ? kFoldedBreak : text::kCrLf);
  }
  if (open) return std::nullopt;
  return joined;
}

}  // namespace quorvel
