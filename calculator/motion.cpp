/*
 * Completes a sine motion or a shock pulse from two known quantities. Both solvers turn the pair
 * into a bit mask, pick the matching case and overwrite the two unknowns, leaving the known ones
 * in place. Sine uses the physical relations directly; shock first divides by a reference pulse,
 * so that one set of simple ratios serves both shapes, and multiplies back at the end. The work is
 * done in double and rounded to float on return. Zero inputs are not caught, so the caller must
 * keep them out.
 */
#include "calculator/motion.h"

#include <cmath>

namespace tansolv {
namespace {

using enum Quantity;

// With g = 386.088 in/s². A displacement is twice the amplitude.
constexpr double kPi = 3.1415926;
constexpr double kHalfG = 193.044;
constexpr double kGOverTwoPi = 61.4478137;
constexpr double kGOverTwoPiSquared = 19.559447;  // g / (2π²)
constexpr double kRootOfHalfG = 13.894027;
constexpr double kRootOfGOverTwoPiSquared = 4.4226063;

/// Every pulse is one of these, scaled in height and in time.
struct ReferencePulse {
  double acceleration;
  double velocity;
  double displacement;
  double duration;
};
// A half sine of 10 g and 10 ms takes 10.2287 in/s and 0.125 in.
constexpr ReferencePulse kHalfSine{10, 10.2287, 0.125, 10};
constexpr ReferencePulse kTerminalPeak{10, 8.044, 0.069, 10};

/// The same number whichever of the two comes first.
constexpr int Pair(Quantity one, Quantity other) {
  return 1 << static_cast<int>(one) | 1 << static_cast<int>(other);
}

Motion InSingles(double acceleration, double velocity, double displacement, double frequency) {
  return {static_cast<float>(acceleration), static_cast<float>(velocity),
          static_cast<float>(displacement), static_cast<float>(frequency)};
}

}  // namespace

float& Motion::operator[](Quantity quantity) {
  switch (quantity) {
    case kAcceleration: return AccelVal;
    case kVelocity: return VelVal;
    case kDisplacement: return DispVal;
    default: return FreqVal;
  }
}

Motion SolveSine(Motion motion, Quantity known, Quantity also_known) {
  double a = motion.AccelVal;
  double v = motion.VelVal;
  double d = motion.DispVal;
  double f = motion.FreqVal;

  switch (Pair(known, also_known)) {
    case Pair(kAcceleration, kDisplacement):
      // Multiplying acceleration by displacement cancels the frequency, leaving v² = a·d·g/2; the
      // next case solves the same relation for d.
      v = std::sqrt(a * d) * kRootOfHalfG;
      f = std::sqrt(a / d) * kRootOfGOverTwoPiSquared;
      break;
    case Pair(kAcceleration, kVelocity):
      d = v * v / (a * kHalfG);
      f = a * kGOverTwoPi / v;
      break;
    case Pair(kAcceleration, kFrequency):
      // For 10 g at 100 Hz, v = 10 · 61.448 / 100 = 6.14 in/s and d = 10 · 19.559 / 10000 = 0.0196
      // in.
      v = a * kGOverTwoPi / f;
      d = a * kGOverTwoPiSquared / (f * f);
      break;
    case Pair(kDisplacement, kVelocity):
      a = v * v / (d * kHalfG);
      f = v / (d * kPi);
      break;
    case Pair(kFrequency, kVelocity):
      a = v * f / kGOverTwoPi;
      d = v / (f * kPi);
      break;
    case Pair(kFrequency, kDisplacement):
      a = f * f * d / kGOverTwoPiSquared;
      v = f * kPi * d;
      break;
  }
  return InSingles(a, v, d, f);
}

Motion SolveShock(PulseShape shape, Motion motion, Quantity known, Quantity also_known) {
  // The shape matters only here; after the division below, the cases are the same for both.
  const ReferencePulse& unit = shape == PulseShape::kTerminalPeak ? kTerminalPeak : kHalfSine;
  // As multiples of the reference pulse, v = a·t and d = a·t².
  double a = motion.AccelVal / unit.acceleration;
  double v = motion.VelVal / unit.velocity;
  double d = motion.DispVal / unit.displacement;
  double t = motion.FreqVal / unit.duration;

  switch (Pair(known, also_known)) {
    case Pair(kAcceleration, kDisplacement):
      v = std::sqrt(d * a);
      t = std::sqrt(d / a);
      break;
    case Pair(kAcceleration, kVelocity):
      d = v * v / a;
      t = v / a;
      break;
    case Pair(kAcceleration, kFrequency):
      // A half sine of 20 g and 5 ms has a = 2 and t = 0.5, so v = 1 and d = 0.5, which scale back
      // to 10.2287 in/s and 0.0625 in.
      v = a * t;
      d = a * t * t;
      break;
    case Pair(kDisplacement, kVelocity):
      a = v * v / d;
      t = d / v;
      break;
    case Pair(kFrequency, kVelocity):
      a = v / t;
      d = v * t;
      break;
    case Pair(kFrequency, kDisplacement):
      a = d / (t * t);
      v = d / t;
      break;
  }
  return InSingles(a * unit.acceleration, v * unit.velocity, d * unit.displacement,
                   t * unit.duration);
}

}  // namespace tansolv
