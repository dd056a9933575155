/*
 * Starts child processes with a controlled set of descriptors and watches each from its own
 * thread. Start makes a stop event, spawns the child and opens a pidfd for it; the watcher thread
 * then sleeps until either becomes readable. If the child has ended, the watcher reaps it and
 * calls on_end on that same thread. Destroying the object wakes and joins the watcher but does not
 * kill the child.
 */
#include "platform/host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>

namespace host {
namespace {

/// What a child starts with: the descriptors handed over, and no signal blocked or ignored.
class SpawnPlan {
 public:
  explicit SpawnPlan(const std::vector<int>& handed_over) {
    ::posix_spawn_file_actions_init(&actions_);
    // The child sees the descriptors under consecutive numbers: two of them take the first number
    // and the next, and everything from there up is closed.
    const int first_unused = kFirstInheritedDescriptor + static_cast<int>(handed_over.size());
    int number = kFirstInheritedDescriptor;
    for (const int descriptor : handed_over) {
      // A descriptor may sit on the very number that another is about to take.
      copies_.emplace_back(::fcntl(descriptor, F_DUPFD_CLOEXEC, first_unused));
      // A failed copy is −1, which this call rejects, so the error is kept and Run refuses to
      // spawn. The dup2 in the child also clears close-on-exec on the new number.
      error_ |= ::posix_spawn_file_actions_adddup2(&actions_, copies_.back().Get(), number++);
    }
    error_ |= ::posix_spawn_file_actions_addclosefrom_np(&actions_, first_unused);

    sigset_t none, all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_init(&attributes_);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &all);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnPlan() {
    ::posix_spawnattr_destroy(&attributes_);
    ::posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnPlan(const SpawnPlan&) = delete;
  SpawnPlan& operator=(const SpawnPlan&) = delete;

  // Taken by value because posix_spawn wants mutable character pointers, and these strings must
  // outlive `words`.
  std::optional<pid_t> Run(std::string program, std::vector<std::string> arguments) const {
    std::vector<char*> words{program.data()};
    for (std::string& argument : arguments) words.push_back(argument.data());
    words.push_back(nullptr);

    pid_t id = 0;
    if (error_ || ::posix_spawn(&id, words[0], &actions_, &attributes_, words.data(), environ)) {
      return std::nullopt;
    }
    return id;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
  // Kept open until the spawn is done, as the child's dup2 calls read from them.
  std::vector<Descriptor> copies_;
  int error_ = 0;
};

void Reap(const Descriptor& process) {
  siginfo_t ignored;
  ::waitid(P_PIDFD, process.Get(), &ignored, WEXITED | WNOHANG);
}

}  // namespace

bool IsProgram(const std::filesystem::path& file) {
  std::error_code error;
  // Folders can carry execute permission too, hence the test for a regular file.
  return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<int>& handed_over,
                                                  std::function<void()> on_end) {
  // Made before the child, so that a failure here leaves no process to clean up.
  Descriptor stop(::eventfd(0, EFD_CLOEXEC));
  if (!stop) return nullptr;
  const std::optional<pid_t> id = SpawnPlan(handed_over).Run(program, arguments);
  if (!id) return nullptr;

  // A pidfd keeps referring to this child even if its number is reused later, so Kill cannot hit
  // another process.
  Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, *id, 0)));
  if (!process) {
    // A child that cannot be watched must not be left running.
    if (errno != ESRCH) ::kill(*id, SIGKILL);
    ::waitpid(*id, nullptr, 0);
    return nullptr;
  }
  return std::unique_ptr<ChildProcess>(
      new ChildProcess(*id, std::move(process), std::move(stop), std::move(on_end)));
}

ChildProcess::ChildProcess(int id, Descriptor process, Descriptor stop,
                           std::function<void()> on_end)
    : id_(id),
      process_(std::move(process)),
      stop_(std::move(stop)),
      watcher_(&ChildProcess::Watch, this, std::move(on_end)) {}

ChildProcess::~ChildProcess() {
  ::eventfd_write(stop_.Get(), 1);
  // Waits for a running on_end to return, so on_end must not destroy this object: the thread would
  // be joining itself.
  watcher_.join();
}

void ChildProcess::Kill() { ::syscall(SYS_pidfd_send_signal, process_.Get(), SIGKILL, nullptr, 0); }

void ChildProcess::Watch(const std::function<void()>& on_end) const {
  pollfd watched[] = {{process_.Get(), POLLIN}, {stop_.Get(), POLLIN}};
  while (::poll(watched, std::size(watched), -1) < 0 && errno == EINTR) {
  }
  // Still running means that the stop event caused the wake, and on_end is not called.
  if (Running()) return;
  Reap(process_);
  if (on_end) on_end();
}

}  // namespace host
