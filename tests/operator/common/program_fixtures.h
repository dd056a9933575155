/*
 * Turns a program file into an editable list of lines, so a test can change, drop or cut lines and
 * hand the result to ParseProgram. The edits return a new ProgramText and can be chained, and
 * later line numbers then refer to the already edited text.
 */
#pragma once

#include <array>
#include <string>
#include <vector>

#include "operator/common/program_format.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"

namespace quorvel {

inline constexpr TestKind kKinds[] = {TestKind::kRandom, TestKind::kSine, TestKind::kShock};

/// A program file to edit by line number, counted from 1.
class ProgramText {
 public:
  explicit ProgramText(std::string_view contents) {
    for (const std::string_view line : text::Lines(contents)) lines_.emplace_back(line);
  }

  /// The preference program that ships.
  explicit ProgramText(TestKind kind)
      : ProgramText(host::ReadFile(host::DataFolder() / "QVUtil" /
                                   std::array{"RanPref", "SinPref", "ShokPref"}[int(kind)])
                        .value()) {}

  int Size() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int number) const { return lines_.at(number - 1); }

  /// Gives line `first` and those after it these texts.
  ProgramText With(int first, const std::vector<std::string>& lines) const {
    ProgramText edited = *this;
    for (const std::string& line : lines) edited.lines_.at(first++ - 1) = line;
    return edited;
  }
  ProgramText Without(int first, int last) const {
    ProgramText edited = *this;
    // Both ends are removed: Without(241, 245) erases indexes 240 to 244, five lines.
    edited.lines_.erase(edited.lines_.begin() + first - 1, edited.lines_.begin() + last);
    return edited;
  }
  // A `size` equal to Size() gives an empty range, so nothing is erased.
  ProgramText CutTo(int size) const { return Without(size + 1, Size()); }

  std::string Contents() const {
    std::string contents;
    // An entry that itself contains a line break becomes two lines in the file.
    for (const std::string& line : lines_) contents += line + "\r\n";
    return contents;
  }

  std::optional<TestProgram> Parse(TestKind kind, const TestProgram& current = {}) const {
    return ParseProgram(kind, Contents(), current);
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace quorvel
