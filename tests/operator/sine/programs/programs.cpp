/*
 * Builds sine programs in layers. Steady makes the base, Swept adds a sweep to it, and
 * ForceLimited and Searching change a finished program that they receive by value, so the caller's
 * copy stays as it was. Both of these set the control mode, so when they are nested the outer one
 * decides it.
 */
#include "tests/operator/sine/programs/programs.h"

#include <algorithm>

namespace sine_programs {

using namespace quorvel;

TestProgram Steady(std::initializer_list<Point> points) {
  constexpr int kByAccelerationAndFrequency = 33;
  TestProgram program;
  // The points are written from the first row on with no check of the table's size, so the list
  // must not be longer than the table. Rows after the last point keep their default, on which
  // LastRow depends.
  std::ranges::transform(points, program.break_points.begin(), [](Point point) {
    return BreakPoint{point.hz, kByAccelerationAndFrequency, point.g};
  });
  program.channels[1].sensitivity = program.channels[2].sensitivity = 100;
  program.control = ControlMode::kChannel1;
  program.settings.sweep_rate = 1;
  // Has no part in channel 1 control, but Searching relies on finding it here.
  program.settings.resonance_q = 5;
  program.parameters.servo_on = true;
  program.parameters.sweep_start = SweepStart::kUp;
  return program;
}

TestProgram Swept(std::initializer_list<Point> points, SwpMode mode, double rate, double cycles) {
  TestProgram program = Steady(points);
  program.settings.sweep_mode = mode;
  program.settings.sweep_rate = rate;
  program.parameters.sweep_on = program.parameters.auto_sweep_start = true;
  program.parameters.schedule = Schedule::kSweepCycles;
  program.parameters.sweep_cycles = cycles;
  return program;
}

TestProgram ForceLimited(TestProgram program, float lbf, double mv_per_lbf) {
  program.control = ControlMode::kExtremal;
  program.channels[2].sensitivity = mv_per_lbf;
  program.sine_force = {.on = true, .limit = lbf};
  return program;
}

TestProgram Searching(TestProgram program, double dwell_seconds) {
  program.control = ControlMode::kResonanceDwell;
  // The setting is in minutes: 30 seconds are stored as 0.5.
  program.settings.resonance_dwell_minutes = dwell_seconds / 60;
  return program;
}

// Copies member by member, so a further member set by one of the builders must be added here as
// well.
void LoadInto(TestProgram& target, const TestProgram& program) {
  target.break_points = program.break_points;
  target.channels = program.channels;
  target.control = program.control;
  target.settings = program.settings;
  target.parameters = program.parameters;
  target.sine_force = program.sine_force;
}

// The row before the first empty one: with points in rows 0 and 1 the search stops at 2 and the
// result is 1. An empty table gives -1, a full one its last index.
int LastRow(const TestProgram& program) {
  const BreakPointTable& table = program.break_points;
  return static_cast<int>(std::ranges::find_if(table, &BreakPoint::IsEmpty) - table.begin()) - 1;
}

}  // namespace sine_programs
