#pragma once

#include "operator/common/test_program.h"
#include "operator/sine/servo/reference.h"

namespace quorvel {

/// The largest sine drive, in converter counts.
inline constexpr float kFullSineDrive = 32767;

/// All that the laws need to know of the test being run.
struct SinePlan {
  const TestProgram& program;
  SineProfile profile;
  bool demonstration = false;
  bool hd_audio = false;  ///< Such a card needs twice the drive.

  SwpMode Mode() const { return program.settings.sweep_mode; }
  bool Calibrating() const { return Mode() == SwpMode::kCalibrate; }
  float FirstFrequency() const { return profile.front().frequency; }
  float LastFrequency() const { return profile.back().frequency; }

  /// Channel 2 measures a force, and controls alone.
  bool ControlsForce() const {
    return program.sine_force.on && program.control == ControlMode::kChannel2;
  }
  /// Channel 2 measures a force, and controls when that is nearer its limit than channel 1 is.
  bool LimitsForce() const {
    return program.sine_force.on && program.control == ControlMode::kExtremal;
  }
};

}  // namespace quorvel
