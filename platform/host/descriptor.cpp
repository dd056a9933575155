/*
 * Closes an owned descriptor and waits for input on it, keeping one deadline across interrupted
 * polls.
 */
#include "platform/host/descriptor.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace host {

Descriptor::~Descriptor() {
  if (number_ >= 0) ::close(number_);
}

bool Descriptor::WaitReadable(std::chrono::milliseconds limit) const {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + limit;
  pollfd watch{number_, POLLIN};
  for (;;) {
    // Rounding up keeps 0.4 ms from becoming a zero wait, and the floor of 0 keeps a passed
    // deadline from meaning "wait forever".
    const auto left = std::max(ceil<milliseconds>(deadline - steady_clock::now()), 0ms);
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

}  // namespace host
