#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace sound {

/// While one exists, a SIGTERM, SIGINT or SIGHUP that would end the process at once first runs
/// `last_act`, on a thread of its own, and then ends it. Signals that the program or an earlier
/// guard has made its own are left alone.
class TerminationGuard {
 public:
  explicit TerminationGuard(std::function<void()> last_act);
  ~TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;

 private:
  std::vector<int> guarded_;
  std::thread thread_;
};

}  // namespace sound
