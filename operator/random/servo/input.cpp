/*
 * Produces the servo's line spectra, either by smoothing and calibrating measured lines or by
 * drawing random ones from the drive.
 */
#include "operator/random/servo/input.h"

#include <algorithm>
#include <cmath>

#include "operator/common/calibration_curves.h"

namespace quorvel {

LineSpectrum CalibratedInput(ConstLines measured, std::string_view interface_type,
                             const TestPlan& plan) {
  LineSpectrum density{};
  std::ranges::copy(Used(measured), Used(density).begin());
  // Blocks are joined before calibration, so the lines of a block enter the curve with one level
  // but each at its own frequency.
  SmoothBlocks(density, plan.Range());
  for (int line = 1; line <= kLastLine; ++line) {
    density[line] =
        RanCalCurve(interface_type, density[line], plan.line_spacing, line * plan.line_spacing);
  }
  return density;
}

LineSpectrum SimulatedInput(ConstLines drive, std::mt19937& random) {
  constexpr double kDensityPerSquaredCount = 5e-6;
  // Keeps the logarithm finite; the largest random factor is about 5.7.
  constexpr double kLeastDraw = 1e-7;
  std::uniform_real_distribution<double> uniform(kLeastDraw, 1);
  LineSpectrum density{};
  for (int line = 1; line <= kLastLine; ++line) {
    const double rayleigh = std::sqrt(-2 * std::log(uniform(random)));
    density[line] =
        static_cast<float>(rayleigh * kDensityPerSquaredCount * drive[line] * drive[line]);
  }
  return density;
}

}  // namespace quorvel
