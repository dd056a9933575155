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

namespace {

/// g² in [from, to] Hz of a profile, by its log-log law, in small steps.
double ProfilePower(const Profile& profile, double from, double to) {
  constexpr int kSteps = 64;
  double power = 0;
  const double ratio = std::pow(to / from, 1.0 / kSteps);
  for (double hz = from; hz < to * (1 - 1e-9); hz *= ratio) {
    power += LevelAt(profile, std::sqrt(hz * hz * ratio)) * hz * (ratio - 1);
  }
  return power;
}

/// g² in [from, to] Hz of a density, with the lines at the edges counted in part.
double DensityPower(const Density& density, double from, double to) {
  const double spacing = kRate / 2.0 / density.size();
  double power = 0;
  for (size_t line = 1; line < density.size(); ++line) {
    const double low = std::max(from, (line - 0.5) * spacing);
    const double high = std::min(to, (line + 0.5) * spacing);
    if (high > low) power += density[line] * (high - low);
  }
  return power;
}

}  // namespace

Overtest OvertestOf(std::span<const double> g, const Profile& profile, double seconds) {
  constexpr double kThirdOctave = 1.2599210498948732;  // 2^(1/3)
  constexpr size_t kPoints = 4096;
  // A band is judged over a window that an over-test of a few seconds all but fills: a longer one
  // would average it away, so that 3 s at +6 dB in a narrow band read +2 dB over 80 s. Over so
  // short a window the scatter of a random test alone would put a narrow band over, so a band
  // narrower than this is judged together with the one above it: a signal held exactly at the
  // profile then reads at worst about +2 dB, and 3 s at +6 dB in any band over +3 dB.
  constexpr double kBandSeconds = 4;
  constexpr double kLeastBandHz = 5;
  const double segment_seconds = static_cast<double>(kPoints) / kRate;
  const double low = profile.front().frequency;
  const double high = profile.back().frequency;

  struct Band {
    double middle, from, to, power;
  };
  std::vector<Band> bands;
  const auto add = [&](double from, double to) {
    if (!bands.empty() && bands.back().to - bands.back().from < kLeastBandHz) {
      from = bands.back().from;
      bands.pop_back();
    }
    bands.push_back({std::sqrt(from * to), from, to, ProfilePower(profile, from, to)});
  };
  for (double middle = 1000 * std::pow(kThirdOctave, -30); middle < high; middle *= kThirdOctave) {
    if (middle < low) continue;
    add(std::max(low, middle / std::sqrt(kThirdOctave)),
        std::min(high, middle * std::sqrt(kThirdOctave)));
  }
  if (bands.size() > 1 && bands.back().to - bands.back().from < kLeastBandHz) {
    const double to = bands.back().to;
    bands.pop_back();
    const double from = bands.back().from;
    bands.pop_back();
    bands.push_back({std::sqrt(from * to), from, to, ProfilePower(profile, from, to)});
  }

  // Mean square of each stretch of `kPoints`, and band powers of stretches that overlap by half:
  // the window that each spectrum needs weighs a stretch's ends so little that, without the
  // overlap, half of what the table did would count for next to nothing.
  std::vector<double> squares;
  for (size_t begin = 0; begin + kPoints <= g.size(); begin += kPoints) {
    double sum = 0;
    for (const double x : g.subspan(begin, kPoints)) sum += x * x;
    squares.push_back(sum / kPoints);
  }
  std::vector<std::vector<double>> powers(bands.size());
  for (size_t begin = 0; begin + kPoints <= g.size(); begin += kPoints / 2) {
    const Density density = Welch(g.subspan(begin, kPoints), kPoints);
    for (size_t b = 0; b < bands.size(); ++b) {
      powers[b].push_back(DensityPower(density, bands[b].from, bands[b].to));
    }
  }

  const auto worst_mean = [](const std::vector<double>& values, size_t width, size_t& at) {
    double worst = 0;
    for (size_t begin = 0; begin + width <= values.size(); ++begin) {
      double sum = 0;
      for (size_t n = begin; n < begin + width; ++n) sum += values[n];
      if (sum / width > worst) {
        worst = sum / width;
        at = begin;
      }
    }
    return worst;
  };
  const auto segments = [&](double length) {
    return std::max<size_t>(1, static_cast<size_t>(std::round(length / segment_seconds)));
  };

  Overtest worst;
  size_t at = 0;
  worst.overall_db = 10 * std::log10(worst_mean(squares, segments(seconds), at) /
                                     ProfilePower(profile, low, high));
  worst.overall_at_seconds = at * segment_seconds;
  // The half-overlapped stretches that lie within the same window as the whole ones.
  const size_t length = 2 * segments(std::max(seconds, kBandSeconds)) - 1;
  for (size_t b = 0; b < bands.size(); ++b) {
    const double db = 10 * std::log10(worst_mean(powers[b], length, at) / bands[b].power);
    if (db > worst.band_db) {
      worst.band_db = db;
      worst.band_hz = bands[b].middle;
      worst.at_seconds = at * segment_seconds / 2;
    }
  }
  return worst;
}

std::ostream& operator<<(std::ostream& out, const Overtest& overtest) {
  return out << "overall " << overtest.overall_db << " dB from " << overtest.overall_at_seconds
             << " s, band " << overtest.band_db << " dB at " << overtest.band_hz << " Hz from "
             << overtest.at_seconds << " s";
}

}  // namespace spectra
