#pragma once

#include "platform/forms/entries.h"

namespace quorvel {

/// The notation box that has the focus; each sets this in its GotFocus.
inline forms::Entry* AnnoBox = nullptr;

/// For Enter in `AnnoBox`: whether another line may be started. If not, the operator has been told.
/// Wrapped lines do not count.
bool AnnoLineLimit(int max_lines);

}  // namespace quorvel
