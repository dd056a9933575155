#pragma once

#include <array>
#include <optional>

#include "operator/common/test_program.h"
#include "operator/common/vibration_system.h"
#include "operator/shock/analysis/received_pulse.h"

// What a shock pulse asks of the shaker, and the operator's steps of the next pulse's reference.

namespace quorvel {

/// Above this share of a limit the test is aborted; above the warning share the load shows
/// yellow. The bar is drawn to at most `kLoadBarMost`.
inline constexpr double kAbortShare = 0.9;
inline constexpr double kWarningShare = 0.75;
inline constexpr double kLoadBarMost = 1.1;

/// Force, velocity and displacement, each as a share of the shaker's limit. A limit that was not
/// given is not checked: its share stays 0.
struct ShakerLoad {
  double force = 0;
  double velocity = 0;
  double displacement = 0;

  double Worst() const;
  bool Over() const { return Worst() > kAbortShare; }
};

enum class LoadLevel { kSafe, kWarning, kOver };
LoadLevel LevelOf(double share);

/// The load of the pulse just measured, from the control signal. The force is the moving weight
/// times the extreme acceleration, whatever its sign. Nothing when the shaker has no shock force
/// rating: the check is then off.
std::optional<ShakerLoad> PulseLoad(const VibrationSystem& system, const SignalReading& control);

/// Which way the last pulse may have gone. Until the first correction the drive path's sign is
/// not known, and a pulse that came upside down reads as a positive peak only its small opposite
/// lobe; from the first correction on the drive is turned the way the program asks.
enum class PulseWay { kAsAsked, kEitherWay };

/// The force and displacement that the next pulse would ask for at `reference` g, scaled from
/// the last pulse: by its peak, or, either way, by the larger of its peak and its extreme's
/// magnitude. Nothing when the last pulse measured no peak: there is nothing to scale, and the run
/// stops for low loop gain instead.
std::optional<ShakerLoad> ProjectedLoad(const VibrationSystem& system, const SignalReading& control,
                                        double reference, PulseWay way = PulseWay::kAsAsked);

/// The reference steps by 0.5 dB, at most six up. A ratio within 2 % of 1 is taken as 1, so that
/// the steps come back to the programmed peak exactly.
inline constexpr double kReferenceStepUp = 1.059253725;
inline constexpr double kReferenceStepDown = 0.944060876;
inline constexpr int kMostReferenceSteps = 6;
double SnappedRatio(double ratio);
inline double RaisedRatio(double ratio) { return SnappedRatio(ratio * kReferenceStepUp); }
inline double LoweredRatio(double ratio) { return SnappedRatio(ratio * kReferenceStepDown); }

/// The reference of the equalisation ramp's `pulse`th pulse, over the programmed peak: a quarter
/// of the equalisation level per pulse, up to that level in dB.
double RampRatio(int pulse, double level_db);

/// Alarm checking is active once a channel with an alarm or an abort has reached the full
/// reference; the operator may not move the reference then.
bool AlarmCheckingActive(bool alarms_on, const std::array<InputChannel, 3>& channels,
                         const std::array<bool, 3>& alarm_active);

}  // namespace quorvel
