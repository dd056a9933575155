#include "operator/common/calibration_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/rounding.h"

namespace quorvel {
namespace {

/// Makes up for the coupling capacitor's loss at low frequencies.
struct LowLift {
  double amount = 0;
  double power = 0;

  double At(double f) const { return 1 + amount / std::pow(f, power); }
};

struct SineCurve {
  double gain;
  LowLift lift;
  /// The correction rises by f over this; it falls when this is negative.
  double tilt = std::numeric_limits<double>::infinity();
};

/// Makes up for the input filter's loss towards 2 kHz.
struct RollOff {
  double rise = 900000;
  double fall = 46500;

  double At(double f) const {
    return (1 + f * f / rise) * (1 - std::pow(f, 1.4) / fall) * (1 + std::pow(f, 13) / 1e43);
  }
};

struct RandomCurve {
  double gain;
  LowLift lift;
  /// 2 where the lift was fitted to amplitudes, 1 where to densities.
  int lift_power = 1;
  RollOff roll_off;
};

char Letter(std::string_view type) { return type.size() == 1 ? type.front() : 'M'; }

SineCurve SineCurveOf(char letter) {
  switch (letter) {
    case 'Z': return {0.03};
    case 'A': return {0.7071 * 0.00162 * 3.42};
    case 'B': return {0.021, {2.3, 2}, -200000};
    case 'C': return {0.0249, {2.3, 2}, -200000};
    case 'D': return {0.025, {10.7, 1.59}, 220000};
    case 'E': return {0.0361, {2.3, 2}, -200000};
    case 'F': return {0.0143, {10.7, 1.59}, 220000};
    case 'G': return {0.03, {2.3, 2}, -200000};
    case 'H': return {0.0665, {6.7, 2.3}};
    case 'I': return {0.00427, {250, 1.4}, 220000};
    case 'J': return {0.0384, {10.18, 1.54}};
    case 'K':
    case 'L': return {0.0637, {7.4, 2}};
    case 'N': return {0.0232, {3.7, 1.72}, 500000};
    case 'P': return {0.02, {4, 1.4}, 1000000};
    case 'Q': return {0.0139, {22.5, 1.92}, 360000};
    default: return {0.057, {7.3, 1.83}};
  }
}

RandomCurve RandomCurveOf(char letter) {
  switch (letter) {
    case 'B': return {8.6e-13, {4.5, 1.9}};
    case 'C': return {1.435e-12, {4.5, 1.9}};
    case 'D': return {1.25e-12, {10.7, 1.59}, 2};
    case 'E': return {3.017e-12, {4.5, 1.9}};
    case 'F': return {4.24e-13, {10.7, 1.59}, 2};
    case 'G': return {1.93e-12, {4.5, 1.9}};
    case 'H': return {9.5e-12, {13.4, 2.3}};
    case 'I': return {4.88e-14, {500, 1.4}};
    case 'J': return {3.14e-12, {20.36, 1.54}};
    case 'K':
    case 'L': return {8.72e-12, {14.8, 2}};
    case 'N': return {9.27e-13, {13.69, 1.72}, 1, {850000, 48500}};
    case 'P': return {2.15e-12 * 0.61 * 0.61, {4, 1.4}};
    case 'Q': return {3.611e-13, {80, 1.92}};
    default: return {8e-12, {14.6, 1.83}};
  }
}

double RandomFactor(char letter, double f) {
  if (letter == 'A') {  // Fitted as a whole, to a shape of its own.
    return 8.1e-13 * (1 + 0.35 / std::pow(0.3 * f, 2.5)) *
           ((1 + 8 * std::pow(f, 1.5) / 70000) * (1 - std::pow(4 * f, 0.35) / 24.7) + 0.2);
  }
  const RandomCurve curve = RandomCurveOf(letter);
  return curve.gain * std::pow(curve.lift.At(f), curve.lift_power) * curve.roll_off.At(f);
}

}  // namespace

float SinCalCurve(std::string_view type, float level, float frequency) {
  const SineCurve curve = SineCurveOf(Letter(type));
  return text::ToSingle(level * curve.gain * (1 + frequency / curve.tilt) *
                        curve.lift.At(frequency));
}

double InputCouplingHz(std::string_view type) {
  // Among a shock pulse's slow pre- and post-pulses. A lift that falls as the square of the
  // frequency is that of a first-order corner of the square root of twice its amount; this comes
  // within 1 % of it.
  constexpr double kMatchedHz = 10;
  const double lift = SineCurveOf(Letter(type)).lift.At(kMatchedHz);
  return kMatchedHz * std::sqrt(std::max(lift * lift - 1, 0.0));
}

float RanCalCurve(std::string_view type, float value, float line_spacing, float frequency) {
  return text::ToSingle(RandomFactor(Letter(type), frequency) * value * line_spacing);
}

}  // namespace quorvel
