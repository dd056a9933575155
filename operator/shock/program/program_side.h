#pragma once

#include <cstdint>

#include "operator/common/test_program.h"

// What the shock program panels keep beside the shared test state.

namespace quorvel {

/// The quantities that define a pulse: the operator enters two of them, and the others follow.
enum class PulseQuantity { kAcceleration, kVelocity, kDisplacement, kDuration };

/// Samples per analysis frame: 750 ms or 1500 ms at 44.1 samples per ms.
inline constexpr int32_t kShortFrameLen = 32768;
inline constexpr int32_t kLongFrameLen = 65536;

struct ProgramSide {
  /// From the start of loading until the first activation: the panels do not redraw, and the
  /// kinematics do not synthesize.
  bool Loading = false;
  /// The two quantities entered last, which define the pulse. A loaded pulse is defined by its
  /// acceleration and duration.
  PulseQuantity LastEntry = PulseQuantity::kAcceleration;
  PulseQuantity PrevEntry = PulseQuantity::kDuration;
  float Disp = 0;            ///< in peak to peak
  float Vel = 0;             ///< in/s peak
  bool PulseEdited = false;  ///< Since the kinematics last ran.
  /// The shape whose meaning the peak box has: a shock spectrum shows its response there.
  PulseShape ShownShape = PulseShape::kHalfSine;

  int32_t FrameLen = kShortFrameLen;
  float CtlFrq = 0;  ///< Hz: the control cutoff.
  float LoFrq = 0;   ///< Hz: the edges of the control band.
  float HiFrq = 0;
  int32_t LoBin = 0;
  int32_t HiBin = 0;
  int32_t MaxBin = 0;  ///< The bin of 10 kHz.
};

}  // namespace quorvel
