#pragma once

#include <string>

#include "operator/common/messages.h"
#include "operator/random/reference/profile.h"
#include "platform/text/numbers.h"

namespace quorvel {

/// Stores the number typed if it lies in the range. Otherwise says "`what` range: … `unit`".
inline void EnterNumber(double& stored, const std::string& typed, Range range, int message,
                        const std::string& what, const std::string& unit) {
  if (const auto number = text::ParseNumber(typed); number && range.Holds(*number)) {
    stored = *number;
    return;
  }
  HelpMsgBox(message, what + " range: " + text::Plain(range.least) + " to " +
                          text::Plain(range.most) + unit);
}

}  // namespace quorvel
