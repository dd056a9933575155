#pragma once

// The axes of the shock time history, which have seven or ten divisions.

namespace quorvel {

struct LinearAxis {
  double from = 0;
  double to = 0;
  double step = 0;
  bool seven_divisions = false;

  bool operator==(const LinearAxis&) const = default;
};

/// The range as it stands, in seven divisions where their step is the rounder one.
LinearAxis DividedAxis(double from, double to);

// About that range, in steps of 1, 2 or 5 from a multiple of the step. The start moves down, so the
// end can fall short of `to`.

/// In ms, and never from below zero.
LinearAxis RoundedTimeAxis(double from, double to);
/// In g.
LinearAxis RoundedLevelAxis(double from, double to);

/// Also the limit of what can be typed.
inline constexpr double kLatestTime = 1000;

constexpr int Divisions(bool seven) { return seven ? 7 : 10; }

}  // namespace quorvel
