#pragma once

#include <cstdint>

#include "operator/common/test_program.h"
#include "operator/shock/pulse/kinematics.h"
#include "operator/shock/pulse/target.h"

// What the shock program panels keep beside the shared test state.

namespace quorvel {

struct ProgramSide {
  /// From the start of loading until the first activation: the panels do not redraw, and the
  /// kinematics do not synthesize.
  bool Loading = false;
  /// The two quantities entered last, which define the pulse.
  EntryPair entered;
  /// The programmed velocity and displacement, which the record does not keep.
  PulseMotion motion;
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
