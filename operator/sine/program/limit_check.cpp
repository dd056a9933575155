/*
 * Turns break points into force, velocity and displacement and compares them with the shaker's
 * ratings and the input range. NearALimit applies DemandOf to a single point, and it shares
 * Overloads with AccelerometerOverloaded, so both judge an input by the same threshold.
 */
#include "operator/sine/program/limit_check.h"

#include <algorithm>

#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/shaker_limits.h"

namespace quorvel {
namespace {

// The product of level and sensitivity is what the input receives. `channel` indexes the array
// directly, and the callers here pass 1 and 2.
bool Overloads(const BreakPoint& point, int channel, const TestProgram& program) {
  return program.system.max_sine_force >= kLeastRating &&
         point.level * program.channels[channel].sensitivity > kInputRange;
}

}  // namespace

ShakerDemand DemandOf(SineProfile profile, const VibrationSystem& system) {
  ShakerDemand most;
  for (const BreakPoint& point : profile) {
    // Force is level times moving weight: a level of 5 on a weight of 20 asks 100. The three
    // maxima are independent and may come from different points.
    most.force = std::max(most.force, point.level * MovingWeight(system));
    most.velocity = std::max(most.velocity, ValueOf(point, BkptQty::kVelocity));
    most.displacement = std::max(most.displacement, ValueOf(point, BkptQty::kDisplacement));
  }
  return most;
}

bool NearALimit(const BreakPoint& point, BkptQty quantity, const TestProgram& program) {
  const VibrationSystem& system = program.system;
  const ShakerDemand demand = DemandOf({&point, 1}, system);
  switch (quantity) {
    case BkptQty::kAcceleration:
      return ShareOf(demand.force, system.max_sine_force) > kOverloadLevel ||
             Overloads(point, 1, program) || Overloads(point, 2, program);
    case BkptQty::kVelocity: return ShareOf(demand.velocity, system.max_velocity) > kOverloadLevel;
    case BkptQty::kDisplacement:
      return ShareOf(demand.displacement, system.max_displacement) > kOverloadLevel;
    // Frequency has no rating to come near.
    default: return false;
  }
}

bool AccelerometerOverloaded(int channel, const TestProgram& program) {
  if (channel == 2 && program.sine_force.on) return false;
  return std::ranges::any_of(WholePoints(program.break_points), [&](const BreakPoint& point) {
    return Overloads(point, channel, program);
  });
}

}  // namespace quorvel
