#pragma once

#include <random>
#include <string_view>

#include "operator/random/servo/lines.h"
#include "operator/random/servo/test_plan.h"

// Where a spectrum comes from: the engine, or in demonstration the drive table itself.

namespace quorvel {

/// The level, in g²/Hz, of a spectrum that has been cleared.
inline constexpr float kClearedLevel = 1.1e-8F;

/// A spectrum from the engine in g²/Hz, at the resolution of the test.
LineSpectrum CalibratedInput(ConstLines measured, std::string_view interface_type,
                             const TestPlan& plan);

/// The response in g²/Hz of an imaginary flat shaker, with the scatter of a single measurement.
LineSpectrum SimulatedInput(ConstLines drive, std::mt19937& random);

}  // namespace quorvel
