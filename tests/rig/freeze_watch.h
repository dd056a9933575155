#pragma once

#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "tests/rig/rig.h"

namespace rig {

/// Notes when the machine itself stands still. A busy virtual machine stops a processor for a tenth
/// of a second now and then, even under a real-time thread, and no program can keep up its output
/// through that. The watch shares nothing with the program, so it excuses no fault of the
/// program's.
class FreezeWatch {
 public:
  FreezeWatch();

  /// The stretches of `samples`, recorded from `start` on, that no freeze can have touched.
  std::vector<std::span<const double>> CalmStretches(std::span<const double> samples, int rate,
                                                     Instant start) const;

 private:
  void Watch(const std::stop_token& stop, int processor);

  mutable std::mutex mutex_;
  std::vector<std::pair<Instant, Instant>> freezes_;
  std::vector<std::jthread> watchers_;
};

}  // namespace rig
