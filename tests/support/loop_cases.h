#pragma once

#include <cstddef>
#include <cstdlib>
#include <span>
#include <vector>

namespace support {

/// Whether every row of the closed-loop tables runs, as `QUORVEL_LOOP_MATRIX=1` asks. Otherwise a
/// test plays the few rows marked for CI: the whole tables take far longer than a build may.
inline bool WholeLoopMatrix() { return std::getenv("QUORVEL_LOOP_MATRIX") != nullptr; }

/// The rows for which `in_ci` holds, or every row when the whole matrix runs.
template <class Case>
std::vector<Case> LoopCases(std::span<const Case> cases, bool Case::*in_ci) {
  std::vector<Case> chosen;
  for (const Case& c : cases) {
    if (WholeLoopMatrix() || c.*in_ci) chosen.push_back(c);
  }
  return chosen;
}

/// Takes a table or a braced list of rows.
template <class Case, std::size_t N>
std::vector<Case> LoopCases(const Case (&cases)[N], bool Case::*in_ci) {
  return LoopCases(std::span<const Case>(cases), in_ci);
}

}  // namespace support
