#pragma once

#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// A pass moves each drive line towards its demand, the faster the further off it is, and shortens
// the line's average to match. Both passes set `OutRms` and `OutTolPct`.

namespace quorvel {

/// When a spectrum is good enough to go on.
struct Tolerance {
  double ratio = 6;     ///< A line further than this from its demand, either way, is outside.
  double percent = 10;  ///< Of the band, that may be outside.
  bool logarithmic = true;
};

/// Tighter than the default where the limits being tested call for it, and never wider.
Tolerance ToleranceOf(const TestPlan& plan);

/// Towards the reference at `LevelFactor`. No line rises while the latest measurement is well over
/// `target_grms`, and no low line while its stroke, in inches peak to peak, is too long.
void EqualisePretest(ServoState& servo, Lines drive, const TestPlan& plan, double target_grms,
                     double raw_displacement);

/// Towards the reference at the operator's level or the force limit's, with a correction of the
/// overall level on top.
void EqualiseFullLevel(ServoState& servo, Lines drive, const TestPlan& plan);

}  // namespace quorvel
