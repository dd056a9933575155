#include "tests/operator/random/spectra/spectra.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace spectra {
namespace {

using Series = std::vector<std::complex<double>>;
constexpr double kTurn = 2 * std::numbers::pi;

Series Transform(Series series) {
  const size_t half = series.size() / 2;
  if (half == 0) return series;
  Series even(half), odd(half);
  for (size_t n = 0; n < half; ++n) {
    even[n] = series[2 * n];
    odd[n] = series[2 * n + 1];
  }
  even = Transform(std::move(even));
  odd = Transform(std::move(odd));
  for (size_t k = 0; k < half; ++k) {
    const auto turned = odd[k] * std::polar(1.0, -kTurn * k / series.size());
    series[k] = even[k] + turned;
    series[k + half] = even[k] - turned;
  }
  return series;
}

double LevelAt(const Profile& profile, double hz) {
  const auto to = std::ranges::lower_bound(profile, hz, {}, &quorvel::BreakPoint::frequency);
  const auto from = to - 1;
  const double along = std::log(hz / from->frequency) / std::log(to->frequency / from->frequency);
  return from->level * std::pow(to->level / from->level, along);
}

}  // namespace

Density Welch(std::span<const double> g, size_t points) {
  Density density(points / 2);
  double window_power = 0;
  for (; g.size() >= points; g = g.subspan(points / 2)) {
    Series block(points);
    for (size_t n = 0; n < points; ++n) {
      const double window = (1 - std::cos(kTurn * n / points)) / 2;
      block[n] = g[n] * window;
      window_power += window * window;
    }
    block = Transform(std::move(block));
    for (size_t line = 0; line < density.size(); ++line) density[line] += std::norm(block[line]);
  }
  for (double& level : density) level *= 2 / (window_power * kRate);
  return density;
}

Fit FitOf(const Density& density, const Profile& profile) {
  constexpr int kEdgeLines = 2;
  const double spacing = kRate / 2.0 / density.size();
  const int first = static_cast<int>(std::ceil(profile.front().frequency / spacing)) + kEdgeLines;
  const int last = static_cast<int>(profile.back().frequency / spacing) - kEdgeLines;
  const double percent = 100.0 / (last - first + 1);
  Fit fit;
  for (int line = first; line <= last; ++line) {
    const double error = 10 * std::log10(density[line] / LevelAt(profile, line * spacing));
    if (std::abs(error) <= 2) fit.percent_within_2db += percent;
    if (std::abs(error) <= 3) fit.percent_within_3db += percent;
    fit.worst_db = std::max(fit.worst_db, std::abs(error));
  }
  return fit;
}

std::ostream& operator<<(std::ostream& out, const Fit& fit) {
  return out << fit.percent_within_2db << " % within 2 dB, " << fit.percent_within_3db
             << " % within 3 dB, worst " << fit.worst_db << " dB";
}

double Decibels(double amplitude_ratio) { return 20 * std::log10(amplitude_ratio); }

}  // namespace spectra
