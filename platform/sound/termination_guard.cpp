#include "platform/sound/termination_guard.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <utility>

#include "platform/sound/background.h"

namespace sound {
namespace {

sem_t wake;
std::atomic<int> caught = 0;

void OnSignal(int number) {
  caught = number;
  ::sem_post(&wake);
}

bool HandledBy(int number, void (*handler)(int)) {
  struct sigaction current {};
  return ::sigaction(number, nullptr, &current) == 0 && current.sa_handler == handler;
}

}  // namespace

TerminationGuard::TerminationGuard(std::function<void()> last_act) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    if (HandledBy(number, SIG_DFL)) guarded_.push_back(number);
  }
  if (guarded_.empty()) return;

  ::sem_init(&wake, 0, 0);
  thread_ = StartInBackground([last_act = std::move(last_act)] {
    while (::sem_wait(&wake) != 0) continue;
    if (!caught) return;
    last_act();
    ::kill(::getpid(), caught);
  });

  struct sigaction action {};
  action.sa_handler = OnSignal;
  // Caught only once: the signal that follows the last act, or an impatient second one, is fatal.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int number : guarded_) ::sigaction(number, &action, nullptr);
}

TerminationGuard::~TerminationGuard() {
  if (guarded_.empty()) return;
  for (int number : guarded_) {
    if (HandledBy(number, OnSignal)) std::signal(number, SIG_DFL);
  }
  ::sem_post(&wake);
  thread_.join();
}

}  // namespace sound
