#pragma once

#include <chrono>
#include <ctime>

#include "library/operator_side.h"

namespace benchmarks {

inline std::chrono::duration<double> TimeOn(clockid_t clock) {
  timespec time{};
  ::clock_gettime(clock, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

inline std::chrono::duration<double> ThreadTime() { return TimeOn(CLOCK_THREAD_CPUTIME_ID); }

/// The rig's simulation included.
inline std::chrono::duration<double> EngineCpuTime() {
  clockid_t clock{};
  ::clock_getcpuclockid(brantle::EngineProcessId(), &clock);
  return TimeOn(clock);
}

}  // namespace benchmarks
