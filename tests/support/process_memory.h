#pragma once

#include <algorithm>
#include <fstream>
#include <string>

namespace support {

/// What a process holds in memory, in MB, as its `/proc/<id>/smaps_rollup` says: the proportional
/// set counts a page shared by n processes as 1/n of it, so the figures of two processes add up.
/// Zero for a process that has ended.
struct Memory {
  double proportional = 0;
  double resident = 0;

  Memory operator+(const Memory& other) const {
    return {proportional + other.proportional, resident + other.resident};
  }
  /// Each figure the larger of the two.
  Memory Peak(const Memory& other) const {
    return {std::max(proportional, other.proportional), std::max(resident, other.resident)};
  }
};

inline Memory MemoryOf(int process) {
  std::ifstream rollup("/proc/" + std::to_string(process) + "/smaps_rollup");
  Memory memory;
  std::string field;
  double kb = 0;
  while (rollup >> field) {
    if (field == "Pss:" && rollup >> kb) memory.proportional = kb / 1024;
    if (field == "Rss:" && rollup >> kb) memory.resident = kb / 1024;
  }
  return memory;
}

}  // namespace support
