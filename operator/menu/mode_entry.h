#pragma once

#include "operator/common/test_program.h"

namespace quorvel {

/// Readies the shared state for the screens of one kind of test: axis lists, plot sizes, the
/// preference program or else the built-in one, and the rights. Trouble with a file gives a box.
void PrepareMode(TestKind kind);

}  // namespace quorvel
