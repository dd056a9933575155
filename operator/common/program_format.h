#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "operator/common/test_program.h"
#include "platform/text/value.h"

namespace quorvel {

/// The contents of a program file: 250 lines for random, 325 for sine, 102 for shock.
std::string FormatProgram(TestKind kind, const TestProgram& program);

/// `current` with all that these file contents hold laid over it. Takes every older layout too.
/// Nothing when the contents are cut, damaged or of another kind of test; `why`, when given, then
/// names the item that could not be read, if it was one, as the file shows it.
std::optional<TestProgram> ParseProgram(TestKind kind, std::string_view contents,
                                        const TestProgram& current, std::string* why = nullptr);

/// For the operator: an item of a file that its place cannot take, as the file shows it.
std::string MisfitText(const text::Value& item);

}  // namespace quorvel
