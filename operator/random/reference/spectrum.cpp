/*
 * Turns a completed break point table into one level per spectral line, summing line weights,
 * acceleration power and displacement power in the same pass. GridOf fixes the spacing and the
 * lowest line; BuildReference then walks lines and table rows upwards together, so the rows must
 * come in rising frequency.
 */
#include "operator/random/reference/spectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "operator/random/reference/profile.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr double kNominalSpacing = 1.953;
constexpr double kFineSpacing = 0.4883;
constexpr int kFirstLine = 2;
constexpr int kFirstFineLine = 4;

constexpr double kGravity = 386.09;  // in/s²
constexpr double kSigmasPeakToPeak = 6;

/// The mean square displacement, in square inches, of 1 g²/Hz over the width of one line.
double DisplacementWeight(LineGrid grid, int line) {
  constexpr double kInchesAtOneHertz = kGravity / (4 * std::numbers::pi * std::numbers::pi);
  const double low = grid.Frequency(line) - grid.spacing / 2;
  const double high = low + grid.spacing;
  // Displacement per g falls with the square of the frequency, so its square is the integral of
  // f^-4 between the line's two edges.
  return kInchesAtOneHertz * kInchesAtOneHertz * (std::pow(low, -3) - std::pow(high, -3)) / 3;
}

}  // namespace

LineGrid GridOf(Resolution resolution, int frequency_calibration) {
  const bool fine = resolution == Resolution::kFine;
  const double spacing = frequency_calibration * (fine ? kFineSpacing : kNominalSpacing) /
                         Calibration::kNominalFrequency;
  // At the nominal calibration the lines start at 2 x 1.953 = 3.906 Hz, or at 4 x 0.4883 = 1.953
  // Hz when fine.
  return {static_cast<float>(spacing), fine ? kFirstFineLine : kFirstLine};
}

Reference BuildReference(const BreakPointTable& table, LineGrid grid, bool log_bandwidth) {
  Reference reference;
  std::fill_n(reference.lines.begin() + 1, kLastLine, kFloorLevel);

  const size_t last_row = BreakPoints(table).size();
  double line_sum = 0;
  double power = 0;
  double displacement_power = 0;
  size_t row = 1;
  for (int line = grid.first; line <= kLastLine; ++line) {
    const double frequency = grid.Frequency(line);
    while (row <= last_row && table[row].frequency < frequency) ++row;
    // The remaining lines lie above the last point and keep the floor; an empty table stops here
    // at once.
    if (row > last_row) break;
    if (frequency <= table[0].frequency) continue;

    const double slope = SlopeBetween(table[row - 1], table[row]);
    const float level = text::ToSingle(LevelOnSlope(table[row], slope, frequency));
    if (level < kLeastBandLevel) continue;
    reference.lines[line] = level;
    power += double{level} * grid.spacing;
    displacement_power += level * DisplacementWeight(grid, line);
    if (frequency >= table[1].frequency) line_sum += log_bandwidth ? 1 / std::log(line) : 1;
  }
  reference.line_sum = static_cast<float>(line_sum);
  reference.grms = std::sqrt(power);
  reference.displacement = text::ToSingle(kSigmasPeakToPeak * std::sqrt(displacement_power));
  return reference;
}

}  // namespace quorvel
