#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

// The closed-form motion of a damped oscillator whose base follows a half sine and then stands
// still: the yardstick for the response spectra.

namespace quorvel::exact {

struct Motion {
  double z = 0;  ///< relative displacement
  double v = 0;  ///< its rate
};

/// Free vibration for `t` seconds from `start`.
inline Motion Free(Motion start, double omega, double zeta, double t) {
  const double wd = omega * std::sqrt(1 - zeta * zeta);
  const double c1 = start.z;
  const double c2 = (start.v + zeta * omega * start.z) / wd;
  const double decay = std::exp(-zeta * omega * t);
  const double cos = std::cos(wd * t);
  const double sin = std::sin(wd * t);
  return {decay * (c1 * cos + c2 * sin),
          decay * ((-zeta * omega * c1 + wd * c2) * cos + (-zeta * omega * c2 - wd * c1) * sin)};
}

/// The largest absolute acceleration of the mass, in the unit of `peak`, for a half sine of `peak`
/// lasting `duration` s, watched for `window` s from its start.
inline double HalfSineResponse(double peak, double duration, double hz, double zeta,
                               double window) {
  const double omega = 2 * std::numbers::pi * hz;
  const double big_omega = std::numbers::pi / duration;
  const double detuning = omega * omega - big_omega * big_omega;
  const double damping = 2 * zeta * omega * big_omega;
  const double denominator = detuning * detuning + damping * damping;
  // The forced part of z'' + 2ζωz' + ω²z = −peak·sin(Ωt), and the transient that starts it at rest.
  const double p = -peak * detuning / denominator;
  const double q = peak * damping / denominator;
  const Motion transient_start{-q, -p * big_omega};

  const auto at = [&](double t) {
    if (t <= duration) {
      const Motion transient = Free(transient_start, omega, zeta, t);
      return Motion{
          p * std::sin(big_omega * t) + q * std::cos(big_omega * t) + transient.z,
          big_omega * (p * std::cos(big_omega * t) - q * std::sin(big_omega * t)) + transient.v};
    }
    const Motion end = [&] {
      const Motion transient = Free(transient_start, omega, zeta, duration);
      return Motion{-q + transient.z, -p * big_omega + transient.v};
    }();
    return Free(end, omega, zeta, t - duration);
  };

  // The free vibration only decays, so its peak comes within a period and a half of the end.
  const double period = 1 / hz;
  const double until = std::min(window, duration + 1.5 * period);
  const double step = std::min(duration, period) / 4000;
  double most = 0;
  for (double t = 0; t <= until; t += step) {
    const Motion m = at(t);
    most = std::max(most, std::abs(2 * zeta * omega * m.v + omega * omega * m.z));
  }
  return most;
}

}  // namespace quorvel::exact
