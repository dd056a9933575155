/*
 * Writes one line to standard error only if it can take output at once.
 */
#include "platform/host/diagnostics.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <tuple>

namespace host {

void WriteDiagnostic(std::string line) {
  std::signal(SIGPIPE, SIG_IGN);
  pollfd stream{.fd = STDERR_FILENO, .events = POLLOUT};
  // POLLERR beside POLLOUT means the reader is gone.
  if (::poll(&stream, 1, 0) != 1 || stream.revents != POLLOUT) return;
  line += '\n';
  std::ignore = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace host
