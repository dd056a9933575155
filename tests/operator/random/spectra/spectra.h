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

/// 4.4 g rms, flat over a band that the fine range covers whole.
inline const Profile kToFiveHundred = {{20, 0, 0.04F}, {500, 0, 0.04F}};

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

/// The worst that a stretch of true acceleration did above a profile.
struct Overtest {
  double overall_db = -100;       ///< The largest overall level of any window, over the profile's.
  double overall_at_seconds = 0;  ///< When that window began.
  double band_db = -100;          ///< The largest level of any third-octave band in any window.
  double band_hz = 0;             ///< The middle of that band.
  double at_seconds = 0;          ///< When the window with the band began.
};
/// Over windows of about `seconds`: the overall level in steps of a stretch of 4096 points (0.512
/// s), the bands over 4 s at least, in steps of half a stretch, from spectra that overlap by half.
/// The bands are the third octaves whose middle lies in the profile's band, each over the part of
/// it that does, and one narrower than 5 Hz is joined to the band above it. A random signal held
/// exactly at the profile reads up to about +2 dB in its worst band and window; one 6 dB over in a
/// band for 3 s reads over +3 dB.
Overtest OvertestOf(std::span<const double> g, const Profile& profile, double seconds = 2);
std::ostream& operator<<(std::ostream& out, const Overtest& overtest);

}  // namespace spectra
