#pragma once

#include <span>

#include "operator/common/run_state.h"
#include "operator/random/servo/lines.h"

// The drive table as a whole. Every routine leaves each line within its limits, and returns the new
// rms of the table in converter counts.

namespace quorvel {

inline constexpr float kSilentLine = 1e-5F;
inline constexpr float kLoudestLine = 100000;

/// The rms of the drive with which the loop test begins. Nothing is known of the shaker yet, and
/// two close resonances of the fixture can stand 40 dB over the table: there 10 counts, the law's
/// first drive, come out near a far pretest's level. So it starts 10 dB lower, and the loop test
/// makes up the difference on what it hears. Much lower still, the converter's last count would
/// shape the drive.
inline constexpr double kInitialDriveRms = 3.16;

/// The loop test raises the drive no further than this, where the law's eight steps of 4 dB from
/// 10 counts end: an open loop is given up at the same drive.
inline constexpr double kLoopTestTopRms = 398;

float LimitDriveLine(double magnitude);

double DriveRms(ConstLines drive);

/// Multiplies every line by `factor`.
double ScaleDrive(Lines drive, double factor);

/// A step of the overall level. Outside the ramp to the full test it holds the lowest lines back,
/// where a step costs the most stroke.
double AdjustDrive(Lines drive, double decibels, LineGrid grid, RandomPhase phase);

/// The drive that gives `reference` on a flat shaker, at no particular level.
LineSpectrum ProgrammedShape(ConstLines reference);

/// The first drive of a test: `shape` within the band of `reference`, at `kInitialDriveRms`.
double InitialDrive(Lines drive, ConstLines shape, ConstLines reference, LineGrid grid,
                    Resolution resolution);

/// The height of the output bar in per cent, on a logarithmic scale: 0 at 8 counts and 100 at about
/// 10000. It is not limited to that range.
double OutputPercent(double drive_rms);

/// The drive rms, in counts, that puts the output bar just over `percent`.
double RmsOfOutput(double percent);

}  // namespace quorvel
