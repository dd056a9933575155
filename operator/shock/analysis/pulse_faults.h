#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "operator/common/test_program.h"
#include "operator/shock/analysis/received_pulse.h"

// Whether a received pulse is fit to steer by: each stage of the run has its own idea of a pulse
// that is too strong, moves too far, or has collapsed.

namespace quorvel {

enum class FaultGroup { kAccelHigh, kDisplacement, kAccelLow };

/// What the tests compare. The readings of the meters are those shown before this pulse.
struct FaultInputs {
  ShockRunMode mode = ShockRunMode::kIdle;
  int32_t full_test_pulses = 0;
  int ramp_pulse = 0;  ///< The equalisation ramp's step.
  PulseShape shape = PulseShape::kHalfSine;
  double programmed_peak = 0;          ///< g
  double programmed_displacement = 0;  ///< in peak to peak
  double target_ratio = 1;             ///< Of the pulse just fired.
  double control_peak = 0;             ///< g, of this pulse
  double control_displacement = 0;     ///< in, of this pulse, as the meters show it
  double previous_displacement = 0;    ///< in, of the pulse before, as the meters showed it
  /// in, of this pulse over its reference alone, as the programmed displacement is reckoned.
  double reference_displacement = 0;
  double fired_reference = 0;     ///< g: the reference of the pulse just fired, as shown.
  double shown_control_peak = 0;  ///< g: the control reading of the last pulse, as shown.
};

/// A full test's pulse has collapsed below this share of the mean of its reference and the last
/// reading: while it settles, and once it has.
inline constexpr double kSettlingCollapseShare = 0.25;
inline constexpr double kSettledCollapseShare = 0.5;

/// How much higher than the programmed level the pulse may peak: the shock spectrum pulse peaks
/// above its programmed plateau.
double PeakFactorOf(PulseShape shape);

/// The code of the first fault of the pulse's stage, or nothing when it passed: the stage's letter
/// and a digit ("L1", "R3", "F8"). Nothing is judged at idle.
std::optional<std::string> PulseFaultOf(const FaultInputs& pulse);

/// In the equalisation ramp, from its second step: the drive that the programmed peak would take,
/// scaled from this pulse, is beyond the converter's range. A pulse that measured nothing shows no
/// gain at all.
bool LoopGainTooLow(double programmed_peak, double drive_peak, double control_peak, int ramp_pulse);

/// The kind of the fault of that code; an unknown code counts as a collapsed pulse.
FaultGroup FaultGroupOf(std::string_view code);
/// "Fault R1: Accel Sig Too High", for the status box.
std::string FaultStatusText(std::string_view code);
/// "R1 Accel Sig High", for the log.
std::string FaultLogText(std::string_view code);

}  // namespace quorvel
