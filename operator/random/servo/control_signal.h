#pragma once

#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

namespace quorvel {

/// The motion of the control point, at three sigma.
struct Motion {
  double velocity = 0;          ///< in/s peak, of the average.
  double displacement = 0;      ///< Inches peak to peak, of the average.
  double raw_displacement = 0;  ///< The same of the latest measurement alone.
};

/// Takes one control spectrum in g²/Hz into `CtlPsd`, and sets `CtlGrms` and `RawGrms`. Only the
/// band of the reference counts.
Motion AverageControl(ServoState& servo, ConstLines density, const TestPlan& plan);

/// How hard the shaker system is worked.
struct SystemLoad {
  double level = 0;  ///< 1 is its rated acceleration or its full stroke, whichever is nearer.
  bool abort = false;
};

SystemLoad LoadOnSystem(const VibrationSystem& system, double grms, const Motion& motion);

}  // namespace quorvel
