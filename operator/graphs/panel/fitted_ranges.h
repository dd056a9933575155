#pragma once

#include "operator/common/test_program.h"
#include "operator/graphs/panel/range_entries.h"

namespace quorvel {

/// What a fit depends on besides the program.
struct FitConditions {
  /// Random: the limit lines that are to be shown.
  bool show_alarm = false;
  bool show_abort = false;
  /// Shock: the reference with its pre- and post-pulse, in ms.
  double reference_duration = 0;
};

/// `entries` with ranges that show the program's profile or pulse on that graph. An end about which
/// the program says nothing stays as it is.
RangeEntries FittedRanges(Graph graph, const TestProgram& program, const FitConditions& conditions,
                          RangeEntries entries);

}  // namespace quorvel
