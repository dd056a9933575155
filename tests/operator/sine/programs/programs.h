#pragma once

#include <initializer_list>

#include "operator/common/test_program.h"

// Sine programs for the tests of the loop, on a model and on the rig.

namespace sine_programs {

struct Point {
  float hz;
  float g;
};

/// Stays at the first point under servo control of channel 1. Both channels have 100 mV/g.
quorvel::TestProgram Steady(std::initializer_list<Point> points);

/// Starts upward by itself and stops after `cycles`. `rate` is in the unit of `mode`.
quorvel::TestProgram Swept(std::initializer_list<Point> points, quorvel::SwpMode mode, double rate,
                           double cycles);

/// `program` with a force sensor of `mv_per_lbf` on channel 2, and a limit to it.
quorvel::TestProgram ForceLimited(quorvel::TestProgram program, float lbf, double mv_per_lbf);

/// `program` searching for five times the input on channel 2, and dwelling there.
quorvel::TestProgram Searching(quorvel::TestProgram program, double dwell_seconds);

/// Replaces what the functions above set, and leaves the graphs and the shaker.
void LoadInto(quorvel::TestProgram& target, const quorvel::TestProgram& program);

int LastRow(const quorvel::TestProgram& program);

}  // namespace sine_programs
