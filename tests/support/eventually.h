#pragma once

#include <chrono>
#include <functional>

namespace support {

/// How long a wait lasts before it gives up: generous, for a busy machine.
inline constexpr std::chrono::duration<double> kPatience{20};

/// Polls until `condition` holds. False when time runs out first. No event loop runs meanwhile.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition,
                              std::chrono::duration<double> patience = kPatience);

/// Whether an event loop watching `descriptor` would wake now.
bool Readable(int descriptor);

}  // namespace support
