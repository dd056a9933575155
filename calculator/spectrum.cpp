#include "calculator/spectrum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tansolv {
namespace {

constexpr float kNegligibleDensity = 1e-9f;
constexpr double kNarrowestRatio = 1.0001;
constexpr double kSteepestSlope = 300;
constexpr double kSingularBand = 1e-6;

// (g / 2π)² and (g / 4π²)² in inches: over f² and f⁴ they turn g²/Hz into (in/s)²/Hz and in²/Hz.
constexpr double kVelocityDensity = 3775.8338;
constexpr double kDisplacementDensity = 95.643;
constexpr double kPeakOverRms = 3;

bool IsEmpty(const BreakPoint& point) { return point.BkFreq == 0; }

/// The stretch between two break points, on which the density goes with f^slope.
class Segment {
 public:
  Segment(BreakPoint from, BreakPoint to) : from_(from), to_(to) {}

  bool Counts() const {
    if (from_.BkPsd <= 0 || to_.BkPsd <= 0) return false;
    if (static_cast<float>(from_.BkFreq * kNarrowestRatio) > to_.BkFreq) return false;
    return std::abs(Slope()) <= kSteepestSlope;
  }

  /// The integral of density / f^n. Only the ratio of the frequencies is raised to the slope: a
  /// frequency itself would overflow on the flank of a narrow peak.
  double Area(int n) const {
    const double exponent = Slope() + 1 - n;
    if (std::abs(exponent) < kSingularBand) {
      return to_.BkPsd * std::pow(to_.BkFreq, 1 - n) * LogWidth();
    }
    return from_.BkPsd * std::pow(from_.BkFreq, 1 - n) * std::expm1(exponent * LogWidth()) /
           exponent;
  }

 private:
  double LogWidth() const { return std::log(double{to_.BkFreq} / from_.BkFreq); }
  double Slope() const { return std::log(double{to_.BkPsd} / from_.BkPsd) / LogWidth(); }

  BreakPoint from_;
  BreakPoint to_;
};

float SingleOrInfinity(double level) {
  using Limits = std::numeric_limits<float>;
  return level <= Limits::max() ? static_cast<float>(level) : Limits::infinity();
}

}  // namespace

void SortAndCompact(std::span<BreakPoint> table) {
  while (!table.empty() && IsEmpty(table.back())) table = table.first(table.size() - 1);
  const auto freed = std::remove_if(table.begin(), table.end(), IsEmpty);
  std::fill(freed, table.end(), BreakPoint{});
  std::ranges::stable_sort(table.begin(), freed, {}, &BreakPoint::BkFreq);
}

void FloorZeroDensities(std::span<BreakPoint> sorted) {
  const std::span used(sorted.begin(), std::ranges::find_if(sorted, IsEmpty));
  if (used.size() < 2) return;
  for (BreakPoint& point : used) {
    if (point.BkPsd == 0) point.BkPsd = kNegligibleDensity;
  }
}

OverallLevels Integrate(std::span<const BreakPoint> sorted) {
  double acceleration = 0;
  double velocity = 0;
  double displacement = 0;
  for (size_t i = 1; i < sorted.size() && !IsEmpty(sorted[i]); ++i) {
    const Segment segment(sorted[i - 1], sorted[i]);
    if (!segment.Counts()) continue;
    acceleration += segment.Area(0);
    velocity += segment.Area(2) * kVelocityDensity;
    displacement += segment.Area(4) * kDisplacementDensity;
  }
  return {SingleOrInfinity(std::sqrt(acceleration)),
          SingleOrInfinity(kPeakOverRms * std::sqrt(velocity)),
          SingleOrInfinity(2 * kPeakOverRms * std::sqrt(displacement))};
}

}  // namespace tansolv
