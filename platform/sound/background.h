#pragma once

#include <csignal>
#include <thread>
#include <utility>

namespace sound {

/// Starts a thread that takes no signals, leaving them to be handled as the program sees fit.
template <typename Work>
std::thread StartInBackground(Work work) {
  sigset_t all, before;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread thread(std::move(work));
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace sound
