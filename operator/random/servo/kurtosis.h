#pragma once

#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// The engine raises the kurtosis of the drive by lining up the phases of some of its lines. Its
// target, the "shaping" here, says how many; the servo steers that by the kurtosis it measures.

namespace quorvel {

/// The kurtosis of Gaussian noise. As a shaping it switches the engine's off.
inline constexpr float kGaussianKurtosis = 3;

bool ControlsKurtosis(const VibrationSystem& system);

/// A first estimate, from the width of the band.
double InitialShaping(const TestPlan& plan);

struct KurtosisStep {
  double shaping = 0;
  bool at_most = false;  ///< The band has no more lines to line up.
  double kurtosis = 0;   ///< The average of the control signal, to be shown.
};

/// Takes in one measurement of both channels, and corrects the shaping.
KurtosisStep SteerKurtosis(KurtosisState& state, double channel1, double channel2, double shaping,
                           const TestPlan& plan);

}  // namespace quorvel
