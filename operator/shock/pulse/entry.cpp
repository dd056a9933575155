/*
 * Gives the ranges that the pulse boxes accept and converts peak, velocity and displacement
 * between shown and stored values. The ranges are in shown units, so an entry is held to its range
 * before it is converted for storage. Nothing here keeps state.
 */
#include "operator/shock/pulse/entry.h"

#include <limits>

namespace quorvel {
namespace {

constexpr double kMetresPerSecondShown = 39.37;  ///< in/s in a metre per second, for the boxes
constexpr double kMetresPerInch = 0.0254;
constexpr double kMillimetresPerInch = 25.4;

bool IsMetric(Units units) { return units == Units::kMetric; }

}  // namespace

double EntryRange::Limit(double value) const {
  // No number fails both comparisons here and the one below, so it becomes the least.
  if (value >= least && value <= most) return value;
  return value >= least ? most : least;
}

EntryRange RangeOf(PulseQuantity quantity, Units units, PulseShape shape) {
  switch (quantity) {
    case PulseQuantity::kPeak: return {kLeastPeak, kMostPeak, 8015};
    case PulseQuantity::kVelocity:
      return IsMetric(units) ? EntryRange{0.01, 15, 8017} : EntryRange{0.1, 500, 8017};
    case PulseQuantity::kDisplacement:
      return IsMetric(units) ? EntryRange{0.03, 1000, 8016} : EntryRange{0.001, 40, 8016};
    case PulseQuantity::kDuration:
      // The infinite upper end leaves long durations alone here; the length of the analysis frame
      // is what shortens them.
      return {LeastDuration(shape), std::numeric_limits<double>::infinity(), 8018};
  }
  return {};
}

double ShownPeak(const ShockPulse& pulse) {
  return pulse.shape == PulseShape::kShockSpectrum ? pulse.peak * kResponsePerPulsePeak
                                                   : pulse.peak;
}

float PeakForShape(float peak, PulseShape shown, PulseShape chosen) {
  constexpr PulseShape kSpectrum = PulseShape::kShockSpectrum;
  // With 100 shown in the box, choosing the spectrum stores 100 / 1.6036 = 62.36, which ShownPeak
  // multiplies back to 100.
  if (chosen == kSpectrum && shown != kSpectrum)
    return static_cast<float>(peak / kResponsePerPulsePeak);
  if (chosen != kSpectrum && shown == kSpectrum)
    return static_cast<float>(peak * kResponsePerPulsePeak);
  // The meaning of the box has not changed, so neither does the stored peak.
  return peak;
}

double ShownVelocity(double inches_per_second, Units units) {
  return IsMetric(units) ? inches_per_second / kMetresPerSecondShown : inches_per_second;
}

double StoredVelocity(double shown, Units units) {
  return IsMetric(units) ? shown / kMetresPerInch : shown;
}

double ShownDisplacement(double inches, Units units) {
  return IsMetric(units) ? inches * kMillimetresPerInch : inches;
}

double StoredDisplacement(double shown, Units units) {
  return IsMetric(units) ? shown / kMillimetresPerInch : shown;
}

}  // namespace quorvel
