#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "operator/common/test_program.h"

// How the tests judge a random vibration. It shares no arithmetic with the controller.

namespace spectra {

inline constexpr int kRate = 8000;

/// Break points from the lowest up; their slopes are not looked at.
using Profile = std::vector<quorvel::BreakPoint>;

/// The usual screening profile.
inline const Profile kStandard = {
    {20, 0, 0.01F}, {80, 0, 0.04F}, {350, 0, 0.04F}, {2000, 0, 0.007F}};
inline constexpr double kStandardGrms = 6.06;

/// 1 g rms, for the fine range.
inline const Profile kLowBand = {{10, 0, 0.0025F}, {410, 0, 0.0025F}};

/// One-sided, in g²/Hz; line n is at n × `kRate` / `points` Hz.
using Density = std::vector<double>;

/// Welch's estimate: Hann windows of `points`, a power of two, that overlap by half.
Density Welch(std::span<const double> g, size_t points = 4096);

/// How a spectrum lies about a profile, leaving out two lines at either edge of the band.
struct Fit {
  double percent_within_2db = 0;
  double percent_within_3db = 0;
  double worst_db = 0;
};
Fit FitOf(const Density& density, const Profile& profile);
std::ostream& operator<<(std::ostream& out, const Fit& fit);

double Decibels(double amplitude_ratio);

}  // namespace spectra
