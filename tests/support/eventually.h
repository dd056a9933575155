#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>

namespace support {

/// Polls until `condition` holds. False when `patience`, generous for a busy machine, runs out
/// first.
[[nodiscard]] inline bool Eventually(
    const std::function<bool()>& condition,
    std::chrono::duration<double> patience = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

/// Whether an event loop watching `descriptor` would wake now.
inline bool Readable(int descriptor) {
  pollfd watch{descriptor, POLLIN};
  return ::poll(&watch, 1, 0) > 0;
}

}  // namespace support
