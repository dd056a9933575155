#pragma once

#include "operator/common/test_program.h"
#include "operator/common/vibration_system.h"
#include "operator/shock/pulse/kinematics.h"

// What the four boxes of a pulse take, and how their numbers relate to the stored quantities.
// Stored quantities are in g, ms, in/s and inches whatever is shown. The weights, forces and
// limits of the shaker convert as `operator/common/quantities.h` says.

namespace quorvel {

/// The values a box takes, both ends included, in the units it shows.
struct EntryRange {
  double least = 0;
  double most = 0;
  int message = 0;  ///< Shown when a value is outside.

  /// What an entry outside the range is replaced by: the most when it was too large, else the
  /// least. A value inside comes back as it is.
  double Limit(double value) const;
};

EntryRange RangeOf(PulseQuantity quantity, Units units, PulseShape shape);

// For the shock spectrum the operator gives the peak of its response, and the record keeps the
// peak of the pulse that is made, this much smaller.
inline constexpr double kResponsePerPulsePeak = 1.6036;

/// What the peak box shows for the stored peak.
double ShownPeak(const ShockPulse& pulse);

/// The stored peak after the operator chose `chosen` while the box had the meaning of `shown`: the
/// number in the box stays, and takes the meaning of the new shape.
float PeakForShape(float peak, PulseShape shown, PulseShape chosen);

// The pulse's velocity and displacement in the units shown, and back. A metric velocity is shown
// divided by 39.37 but entered divided by 0.0254.

double ShownVelocity(double inches_per_second, Units units);
double StoredVelocity(double shown, Units units);
double ShownDisplacement(double inches, Units units);
double StoredDisplacement(double shown, Units units);

}  // namespace quorvel
