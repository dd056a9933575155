#pragma once

namespace host {

/// From the first call on, SIGTERM, SIGINT and SIGHUP no longer end the process. They make the
/// returned descriptor readable for good, so that the event loop can close down in order; stop
/// watching it once it has fired. −1, with the signals left as they were, when that cannot be had.
int CatchTerminationSignals();

/// Whether one of those signals has arrived. Any thread.
bool TerminationRequested();

}  // namespace host
