#pragma once

#include <optional>
#include <string>

#include "operator/common/test_program.h"

// What a file may hold that no entry lets through. A screen checks the rest of a program before its
// run: what an entry itself corrects only then.

namespace quorvel {

/// Why a program read from a file must not be taken, in the operator's words; nothing when it may.
std::optional<std::string> ProgramFault(TestKind kind, const TestProgram& program);

/// A negative weight or rating, which would pass for none given and lift the shaker's limits, or
/// one beyond what its entry takes.
std::optional<std::string> SystemFault(const VibrationSystem& system);

}  // namespace quorvel
