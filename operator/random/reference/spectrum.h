#pragma once

#include <array>

#include "operator/common/calibration.h"
#include "operator/common/test_program.h"

namespace quorvel {

inline constexpr int kLastLine = 1035;

/// In g²/Hz, by line. The element at either end is no line, and holds 0.
using LineSpectrum = std::array<float, kLastLine + 2>;

/// Where the spectral lines lie.
struct LineGrid {
  float spacing = 0;  ///< Hz
  int first = 0;      ///< The lowest line that the servo controls.

  double Frequency(int line) const { return double{spacing} * line; }
};

LineGrid GridOf(Resolution resolution, int frequency_calibration = Calibration::kNominalFrequency);

struct Reference {
  LineSpectrum lines{};
  /// The weights of the lines from the first break point to the last; 0 when none lies there.
  float line_sum = 0;
  // These take in the start slope as well.
  double grms = 0;
  float displacement = 0;  ///< Inches peak to peak, at three sigma.
};

/// Interpolates a completed table on log-log axes; every other line gets the floor level. A line
/// weighs 1, or 1 / ln(line) with `log_bandwidth`.
Reference BuildReference(const BreakPointTable& table, LineGrid grid, bool log_bandwidth);

}  // namespace quorvel
