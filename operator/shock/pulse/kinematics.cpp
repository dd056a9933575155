#include "operator/shock/pulse/kinematics.h"

#include <array>
#include <cmath>
#include <limits>

#include "operator/shock/pulse/entry.h"

namespace quorvel {
namespace {

/// By shape, then by option.
constexpr std::array<std::array<ShapeFactors, 4>, 5> kFactors{{
    {{{14.2, 1}, {9.3664, 0.1273}, {17.4, 0.682}, {17.6, 0.2437}}},
    {{{11.7, 1}, {7.3278, 0.06722}, {12.4, 0.412}, {16.66, 0.177}}},
    {{{10.4, 1}, {6.0055, 0.06777}, {12.4, 0.332}, {13.06, 0.1905}}},
    {{{11.1, 1}, {7.3, 0.07}, {12.4, 0.37}, {13.56, 0.18}}},
    {{{22.6, 1}, {18.1, 0.336}, {30.9, 1.96}, {28.0, 0.574}}},
}};
constexpr ShapeFactors kSpectrumFactors{9.617, 0.0557};

float Single(double value) { return static_cast<float>(value); }

/// The quantities in the order in which a zero among the defining ones is looked for.
struct Quantities {
  float& peak;
  float& displacement;
  float& velocity;
  float& duration;

  float& Of(PulseQuantity quantity) const {
    switch (quantity) {
      case PulseQuantity::kPeak: return peak;
      case PulseQuantity::kDisplacement: return displacement;
      case PulseQuantity::kVelocity: return velocity;
      case PulseQuantity::kDuration: return duration;
    }
    return peak;
  }
};

/// Velocity and displacement of a peak and a duration.
void MotionOf(const Quantities& q, ShapeFactors k) {
  const float a = q.peak / 10.0F;
  const float t = q.duration / 10.0F;
  const float at = a * t;  // Formed in single precision, as the panel always has.
  q.velocity = Single(k.velocity * at);
  q.displacement = Single(k.displacement * double{t} * t * a);
}

void Derive(const Quantities& q, ShapeFactors k, EntryPair entered) {
  using enum PulseQuantity;
  const double a = q.peak / 10.0;
  const double t = q.duration / 10.0;
  const double v = q.velocity / k.velocity;          // a · t
  const double d = q.displacement / k.displacement;  // a · t²
  if (entered.Holds(kPeak) && entered.Holds(kDisplacement)) {
    q.velocity = Single(k.velocity * std::sqrt(d) * std::sqrt(a));
    q.duration = Single(10 * std::sqrt(d) / std::sqrt(a));
  } else if (entered.Holds(kPeak) && entered.Holds(kVelocity)) {
    q.displacement = Single(k.displacement * v * v / a);
    q.duration = Single(10 * v / a);
  } else if (entered.Holds(kPeak) && entered.Holds(kDuration)) {
    MotionOf(q, k);
  } else if (entered.Holds(kVelocity) && entered.Holds(kDisplacement)) {
    q.peak = Single(10 * v * v / d);
    q.duration = Single(10 * d / v);
  } else if (entered.Holds(kVelocity) && entered.Holds(kDuration)) {
    q.peak = Single(10 * v / t);
    q.displacement = Single(k.displacement * t * v);
  } else if (entered.Holds(kDisplacement) && entered.Holds(kDuration)) {
    q.peak = Single(10 * d / (t * t));
    q.velocity = Single(k.velocity * d / t);
  }
}

/// Below the least, or no number: the least. Above the most: the most.
float Limited(float value, float least, float most, bool& changed) {
  changed = !(value >= least && value <= most);
  if (!changed) return value;
  return value > most ? most : least;
}

}  // namespace

void EntryPair::Typed(PulseQuantity quantity) {
  if (quantity == last) return;
  previous = last;
  last = quantity;
}

std::optional<ShapeFactors> FactorsOf(const ShockPulse& pulse) {
  if (pulse.shape == PulseShape::kShockSpectrum) return kSpectrumFactors;
  const auto shape = static_cast<size_t>(pulse.shape);
  const auto option = static_cast<size_t>(pulse.pre_post);
  if (shape >= kFactors.size() || option >= kFactors[0].size()) return std::nullopt;
  return kFactors[shape][option];
}

PulseLimits LimitPulse(ShockPulse& pulse) {
  PulseLimits limited;
  // The limits are those of the box, which for a shock spectrum holds its response.
  pulse.peak = Limited(pulse.peak, PeakFromEntry(kLeastPeak, pulse.shape),
                       PeakFromEntry(kMostPeak, pulse.shape), limited.peak);
  const float least = LeastDuration(pulse.shape);
  // The frame, not this, sets how long a pulse may be; an endless one has no length to shorten.
  const float duration = std::isfinite(pulse.duration) ? pulse.duration : 0;
  pulse.duration = Limited(duration, least, std::numeric_limits<float>::max(), limited.duration);
  return limited;
}

Derivation DerivePulse(ShockPulse& pulse, PulseMotion& motion, EntryPair entered) {
  const std::optional<ShapeFactors> factors = FactorsOf(pulse);
  const Quantities q{pulse.peak, motion.displacement, motion.velocity, pulse.duration};
  if (!factors) return {};
  for (const PulseQuantity quantity : {entered.last, entered.previous}) {
    // A value that came from elsewhere than a box can be 0; then there is nothing to go by.
    if (!(q.Of(quantity) > 0) || !std::isfinite(q.Of(quantity))) return {};
  }
  Derive(q, *factors, entered);
  Derivation result{.derived = true, .limited = LimitPulse(pulse)};
  if (result.limited.Any()) MotionOf(q, *factors);
  return result;
}

}  // namespace quorvel
