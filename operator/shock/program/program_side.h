#pragma once

#include <cstdint>
#include <vector>

#include "operator/common/test_program.h"
#include "operator/shock/pulse/control_band.h"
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
  /// Hz: the control cutoff, as last chosen or worked out with the band.
  float CtlFrq = 0;
  /// The band in which the drive is corrected, as last worked out.
  ControlBand band;
  /// The weight of the drive correction in each bin of the frame.
  std::vector<float> CtlWin = std::vector<float>(kLongFrameLen, 0);
  /// The frame menu has changed `Pulse.long_frame`.
  bool FrameChanged = false;
};

}  // namespace quorvel
