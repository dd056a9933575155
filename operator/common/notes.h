#pragma once

#include <optional>
#include <string>
#include <string_view>

// A program file keeps its notes on one line, with the word CRLF for each break. Older versions
// wrote the breaks themselves.

namespace quorvel {

std::string FoldNotes(std::string_view notes);
std::string UnfoldNotes(std::string_view line);

/// Whether a text in these file contents begins on one line and ends on another.
bool MultiLineChk(std::string_view contents);

/// The contents with every such text folded onto one line, or nothing when one is never closed.
std::optional<std::string> JoinLines(std::string_view contents);

}  // namespace quorvel
