#pragma once

#include <chrono>

#include "operator/common/test_program.h"
#include "operator/random/reference/spectrum.h"

namespace quorvel {

/// The run loop's tick. The fine range's frames are the longest, and it has the time to spare.
constexpr std::chrono::milliseconds TickOf(Resolution range) {
  using namespace std::chrono_literals;
  return range == Resolution::kFine ? 600ms : 300ms;
}

/// The servo has every second tick; the channels share the others.
constexpr int kTicksPerServoCycle = 2;

/// All that the laws need to know of the test being run.
struct TestPlan {
  const TestProgram& program;
  Reference reference;  ///< At full level.
  float line_spacing = 0;
  bool alarms_on = false;

  Resolution Range() const { return program.parameters.resolution; }
  bool Fine() const { return Range() == Resolution::kFine; }
  LineGrid Grid() const { return {line_spacing, GridOf(Range()).first}; }
  std::chrono::duration<double> ServoCycle() const { return kTicksPerServoCycle * TickOf(Range()); }

  /// The per cent of the band that one line stands for.
  double ShareOfBand(int line, bool logarithmic) const;
};

}  // namespace quorvel
