#pragma once

#include "operator/common/test_program.h"
#include "operator/random/reference/spectrum.h"

namespace quorvel {

/// All that the laws need to know of the test being run.
struct TestPlan {
  const TestProgram& program;
  Reference reference;  ///< At full level.
  float line_spacing = 0;
  bool alarms_on = false;

  Resolution Range() const { return program.parameters.resolution; }
  bool Fine() const { return Range() == Resolution::kFine; }
  LineGrid Grid() const { return {line_spacing, GridOf(Range()).first}; }

  /// The per cent of the band that one line stands for.
  double ShareOfBand(int line, bool logarithmic) const;
};

}  // namespace quorvel
