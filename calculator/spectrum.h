#pragma once

#include <span>

namespace tansolv {

/// A corner of a random spectrum, which runs straight between its corners on log-log axes.
struct BreakPoint {
  float BkFreq = 0;  ///< Hz; 0 marks an empty place.
  float BkPsd = 0;   ///< g²/Hz.

  /// Both values are large enough to show in the grid.
  bool Filled() const { return BkFreq >= 0.01f && BkPsd >= 1e-6f; }
  bool operator==(const BreakPoint&) const = default;
};

/// A level too large for a float is infinite.
struct OverallLevels {
  float GrmsVal = 0;
  float RanVelVal = 0;   ///< in/s, 3 sigma peak.
  float RanDispVal = 0;  ///< Inches, 3 sigma peak to peak.
};

/// Closes the gaps and sorts by frequency; equal frequencies keep their order. A density without a
/// frequency is dropped, except behind the last point, where its frequency may be about to follow.
void SortAndCompact(std::span<BreakPoint> table);

/// Gives every end of a segment that has no density a negligible one, which log axes can hold.
void FloorZeroDensities(std::span<BreakPoint> sorted);

/// Integrates up to the first empty place. A segment adds nothing when it is all but upright or
/// when one of its densities is not above zero.
OverallLevels Integrate(std::span<const BreakPoint> sorted);

}  // namespace tansolv
