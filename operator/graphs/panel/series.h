#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "operator/graphs/contract.h"

// The round values that axes start, end and step on. All are ascending.

namespace quorvel {

using Series = std::span<const double>;

inline constexpr int kStepsPerDecade = 3;
/// The ends of a logarithmic axis are kept this many steps apart.
inline constexpr int kNarrowestSpan = 2;

inline constexpr std::array<double, 29> kOneTwoFive = {
    1e-6, 2e-6, 5e-6, 1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, .001, .002, .005, .01,  .02, .05,
    .1,   .2,   .5,   1,    2,    5,    10,   20,   50,   100,  200,  500,  1000, 2000};

/// Both ends must be values of the series.
constexpr Series OneTwoFive(double first, double last) {
  return {std::ranges::find(kOneTwoFive, first), std::ranges::find(kOneTwoFive, last) + 1};
}

/// The levels that the logarithmic graphs of a kind can start and end on.
constexpr Series LvlVals(TestKind kind) {
  if (kind == TestKind::kShock) return kOneTwoFive;
  return OneTwoFive(kind == TestKind::kSine ? .001 : 1e-6, 200);
}

// These give the size of the series when there is no such value. They compare as singles, so that
// neither a break point's .01f nor the last digit of a quotient falls beside the value it means.

int FirstAbove(Series series, double value);
int FirstAtLeast(Series series, double value);

/// The value at `index`, or at the nearer end of the series.
double Nearest(Series series, int index);

/// Without the noise that binary arithmetic leaves in a sum of decimal fractions.
double Tidied(double value);

}  // namespace quorvel
