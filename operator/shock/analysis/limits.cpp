#include "operator/shock/analysis/limits.h"

#include <algorithm>
#include <cmath>

#include "operator/common/shaker_limits.h"

namespace quorvel {
namespace {

// A shock force rating below this was not given.
constexpr double kLeastForceRating = 0.01;
constexpr double kSnapToProgrammed = 0.02;
constexpr double kRampPulsesToLevel = 4;

/// `value` over `limit`, or 0 for a limit that was not given.
double ShareOf(double value, double limit) { return limit > 0 ? value / limit : 0; }

double ForceShare(const VibrationSystem& system, double acceleration) {
  return system.max_shock_force < kLeastForceRating
             ? 0
             : MovingWeight(system) * std::abs(acceleration) / system.max_shock_force;
}

}  // namespace

double ShakerLoad::Worst() const { return std::max({force, velocity, displacement}); }

LoadLevel LevelOf(double share) {
  if (share > kAbortShare) return LoadLevel::kOver;
  return share > kWarningShare ? LoadLevel::kWarning : LoadLevel::kSafe;
}

std::optional<ShakerLoad> PulseLoad(const VibrationSystem& system, const SignalReading& control) {
  if (system.max_shock_force < kLeastForceRating) return std::nullopt;
  return ShakerLoad{.force = ForceShare(system, control.extreme),
                    .velocity = ShareOf(control.velocity, system.max_velocity),
                    .displacement = ShareOf(control.displacement, system.max_displacement)};
}

std::optional<ShakerLoad> ProjectedLoad(const VibrationSystem& system, const SignalReading& control,
                                        double reference, PulseWay way) {
  // A pulse that came back upside down may have no upward lobe at all: its size is then its
  // extreme's, and it is projected all the same.
  const double size = way == PulseWay::kEitherWay
                          ? std::max(control.peak, std::abs(control.extreme))
                          : control.peak;
  if (!(size > 0)) return std::nullopt;
  const double scale = reference / size;
  return ShakerLoad{.force = ForceShare(system, control.extreme * scale),
                    .displacement = ShareOf(control.displacement * scale, system.max_displacement)};
}

double SnappedRatio(double ratio) { return std::abs(ratio - 1) < kSnapToProgrammed ? 1 : ratio; }

double RampRatio(int pulse, double level_db) {
  const double level = std::pow(10, level_db / 20);
  return std::min(pulse * level / kRampPulsesToLevel, level);
}

bool AlarmCheckingActive(bool alarms_on, const std::array<InputChannel, 3>& channels,
                         const std::array<bool, 3>& alarm_active) {
  const bool any_limit = std::any_of(channels.begin() + 1, channels.end(),
                                     [](const InputChannel& c) { return c.alarm || c.abort; });
  return alarms_on && (alarm_active[1] || alarm_active[2]) && any_limit;
}

}  // namespace quorvel
