/*
 * Turns termination signals into a flag and a readable descriptor. The descriptor is never read
 * here, so one signal leaves it readable.
 */
#include "platform/host/termination.h"

#include <sys/eventfd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace host {
namespace {

// Never closed: a signal can arrive while the process is exiting.
std::atomic<int> event = -1;
std::atomic<bool> requested = false;

void OnSignal(int) {
  // The handler can interrupt code that is about to look at `errno`.
  const int interrupted_errno = errno;
  requested = true;
  ::eventfd_write(event, 1);
  errno = interrupted_errno;
}

int InstallHandlers() {
  // The event must exist before a handler that writes to it is installed.
  event = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (event < 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  return event;
}

}  // namespace

int CatchTerminationSignals() {
  // The static makes later and simultaneous calls share one installation, and its failure too.
  static const int descriptor = InstallHandlers();
  return descriptor;
}

bool TerminationRequested() { return requested; }

}  // namespace host
