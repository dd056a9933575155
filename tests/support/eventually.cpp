#include "tests/support/eventually.h"

#include <poll.h>

#include <thread>

namespace support {

bool Eventually(const std::function<bool()>& condition, std::chrono::duration<double> patience) {
  constexpr std::chrono::milliseconds kPollInterval{5};
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    // One more look: it may be this thread that was held up.
    if (std::chrono::steady_clock::now() > deadline) return condition();
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

bool Readable(int descriptor) {
  pollfd watch{descriptor, POLLIN};
  return ::poll(&watch, 1, 0) > 0;
}

}  // namespace support
