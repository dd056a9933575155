#include "operator/sine/servo/trend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace quorvel {
namespace {

/// Under this span of frequency, in nepers, the samples say more of their noise than of a trend: a
/// sweep of an octave a minute covers it in about a quarter of a second.
constexpr double kLeastSpan = 0.003;

/// The fit takes the latest samples over this span of frequency, in nepers, and never fewer than
/// `kLeastFitted`: the half-power band of a mode of Q 50. Over less, at a slow sweep, the curvature
/// that foretells a peak is lost in the noise; over more, a mode of the fixture, which stands on
/// the structure's rigid response, is no longer a parabola.
constexpr double kFittedSpan = 0.02;
constexpr int kLeastFitted = 32;

/// The inverse of a mode's power gain, `(1 - f²/f0²)² + f²/(f0² Q²)`, is a parabola in the square
/// of the frequency, on both of its flanks and over its peak alike; so is that of a rigid
/// structure. So a parabola fitted to it over the latest samples foretells a resonance that they
/// have only begun to climb. `a + b x + c x²`, with x the square of the frequency in spans from the
/// newest sample's.
struct Parabola {
  double newest = 0, span = 1;
  double lowest = 0, highest = 0;  ///< The samples' frequencies, in natural logarithms.
  std::array<double, 3> coefficients{};

  double Power(double log_hz) const {
    const double x = (std::exp(2 * log_hz) - newest) / span;
    return coefficients[0] + x * (coefficients[1] + x * coefficients[2]);
  }
};

/// The sharpest mode whose ring the sweep allows for: a noisy fit near its vertex could otherwise
/// make one of a mode that is not there.
constexpr double kSharpestQ = 50;

/// A peak that the samples foretell beyond them is believed no farther ahead of them than this many
/// times the way that the drive has gone since: by then the drive is in its band, and the mode's
/// ring is to be allowed for. Farther out the curvature of a fit over a flank tells too little.
constexpr double kFarthestForetold = 2;

/// Solves the normal equations by elimination; false when they are singular.
bool Solve(std::array<std::array<double, 4>, 3>& rows) {
  for (size_t pivot = 0; pivot < 3; ++pivot) {
    if (std::abs(rows[pivot][pivot]) < 1e-12) return false;
    for (size_t row = pivot + 1; row < 3; ++row) {
      const double factor = rows[row][pivot] / rows[pivot][pivot];
      for (size_t column = pivot; column < 4; ++column) {
        rows[row][column] -= factor * rows[pivot][column];
      }
    }
  }
  for (size_t pivot = 3; pivot-- > 0;) {
    for (size_t column = pivot + 1; column < 3; ++column) {
      rows[pivot][3] -= rows[pivot][column] * rows[column][3];
    }
    rows[pivot][3] /= rows[pivot][pivot];
  }
  return true;
}

std::optional<Parabola> Fit(const GainTrend& trend, int least) {
  if (trend.count < least) return std::nullopt;
  double lowest = 1e9, highest = -1e9;
  int used = 0;
  while (used < trend.count && (used < kLeastFitted || highest - lowest < kFittedSpan)) {
    const double u = trend.log_hz[(trend.newest + kTrendSamples - used++) % kTrendSamples];
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  if (highest - lowest < kLeastSpan) return std::nullopt;
  Parabola parabola{.newest = std::exp(2 * trend.log_hz[trend.newest]),
                    .span = std::exp(2 * highest) - std::exp(2 * lowest),
                    .lowest = lowest,
                    .highest = highest};
  std::array<std::array<double, 4>, 3> rows{};
  for (int j = 0; j < used; ++j) {
    const int i = (trend.newest + kTrendSamples - j) % kTrendSamples;
    const double x = (std::exp(2 * trend.log_hz[i]) - parabola.newest) / parabola.span;
    const double power = std::exp(-2 * trend.log_gain[i]);
    // Each sample counts by its share, not by its size: a peak's own are the smallest.
    const double weight = 1 / (power * power);
    const std::array<double, 3> powers{1, x, x * x};
    for (size_t row = 0; row < 3; ++row) {
      for (size_t column = 0; column < 3; ++column) {
        rows[row][column] += weight * powers[row] * powers[column];
      }
      rows[row][3] += weight * powers[row] * power;
    }
  }
  if (!Solve(rows)) return std::nullopt;
  for (size_t i = 0; i < 3; ++i) parabola.coefficients[i] = rows[i][3];
  return parabola;
}

}  // namespace

void NoteGain(GainTrend& trend, double log_hz, double log_gain) {
  trend.newest = (trend.newest + 1) % kTrendSamples;
  trend.log_hz[trend.newest] = static_cast<float>(log_hz);
  trend.log_gain[trend.newest] = static_cast<float>(log_gain);
  trend.count = std::min(trend.count + 1, kTrendSamples);
}

std::optional<SweptMode> ModeShown(const GainTrend& trend, double log_hz, int least) {
  // Fewer samples are those of the sweep's first moments, where the drive still settles.
  if (trend.count < kLeastFitted) return std::nullopt;
  const std::optional<Parabola> parabola = Fit(trend, least);
  if (!parabola) return std::nullopt;
  const auto [a, b, c] = parabola->coefficients;
  if (!(c > 0)) return std::nullopt;
  const double peak_square_hz = parabola->newest - parabola->span * b / (2 * c);
  if (!(peak_square_hz > 0)) return std::nullopt;
  const double log_peak_hz = std::log(peak_square_hz) / 2;
  const double lowest =
      parabola->lowest - kFarthestForetold * std::max(parabola->lowest - log_hz, 0.0);
  const double highest =
      parabola->highest + kFarthestForetold * std::max(log_hz - parabola->highest, 0.0);
  if (log_peak_hz < lowest || log_peak_hz > highest) return std::nullopt;
  // Near its peak the inverse power of a mode at f0 is k (1 + (2 π (f - f0) τ)²), with τ its
  // ring-up Q / (π f0): a parabola in f² of curvature k (π τ / f0)². A fit whose least is at or
  // under nothing shows a mode sharper than any taken to be there, and is taken for the sharpest.
  const double curvature = c / (parabola->span * parabola->span);
  const double least_power =
      std::max(a - b * b / (4 * c), curvature * std::pow(peak_square_hz / kSharpestQ, 2));
  return SweptMode{.log_hz = log_peak_hz,
                   .ring = std::sqrt(peak_square_hz * curvature / least_power) / std::numbers::pi};
}

std::optional<double> GainChange(const GainTrend& trend, double from, double to, int least) {
  const std::optional<Parabola> parabola = Fit(trend, least);
  if (!parabola) return std::nullopt;
  const double from_power = parabola->Power(from), to_power = parabola->Power(to);
  if (!(from_power > 0 && to_power > 0)) return std::nullopt;
  return -0.5 * std::log(to_power / from_power);
}

}  // namespace quorvel
