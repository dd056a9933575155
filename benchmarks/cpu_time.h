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

/// Every thread of the process that runs the screens: Qt's drawing threads too, and the rig's
/// interface unit, which waits on its terminal nearly all of the time.
inline std::chrono::duration<double> OperatorCpuTime() { return TimeOn(CLOCK_PROCESS_CPUTIME_ID); }

/// Every thread of the engine, the rig's simulation included.
inline std::chrono::duration<double> EngineCpuTime() {
  clockid_t clock{};
  ::clock_getcpuclockid(brantle::EngineProcessId(), &clock);
  return TimeOn(clock);
}

}  // namespace benchmarks
