#pragma once

#include "operator/random/servo/lines.h"
#include "operator/random/servo/state.h"
#include "operator/random/servo/test_plan.h"

// A pass moves each drive line towards its demand, the faster the further off it is, and shortens
// the line's average to match. Both passes set `OutRms` and `OutTolPct`.
//
// The input shows a new drive only some cycles after it was made, so the passes in between work on
// the same measurement. None of them raises a line past what that measurement, scaled by how far
// the line has risen since, says is a little over its demand: a resonance must not run away on the
// way up.

namespace quorvel {

/// When a spectrum is good enough to go on.
struct Tolerance {
  double ratio = 6;     ///< A line further than this from its demand, either way, is outside.
  double percent = 10;  ///< Of the band, that may be outside.
  bool logarithmic = true;
};

/// Tighter than the default where the limits being tested call for it, and never wider.
Tolerance ToleranceOf(const TestPlan& plan);

/// The demand at the full level, as a ratio of power to the reference: the operator's level, or the
/// force limit's while that rules.
double FullLevelOf(const ServoState& servo);

/// Where a line of `drive` has risen above `before`, holds it back so that it would come out no
/// more than a little above `level` times its reference, judged by the control level and the table
/// that the input heard (`HeardDrive`). A line already above that is left where it was. In a
/// `step` to the full level, a block that the input shows far below its share of the whole's level
/// comes out somewhat under its demand instead. Returns the new rms of the drive.
double HoldBackRise(const ServoState& servo, Lines drive, ConstLines before, const TestPlan& plan,
                    double level, bool step = false);

/// The control level, g rms, that `drive` would give by the latest measurement of the table heard.
double PredictedGrms(const ServoState& servo, ConstLines drive, const TestPlan& plan);

/// The rms of the drive that would bring every block of the band to its demand at the full level,
/// by the latest measurement of the table heard: where the passes are heading.
double NeededDriveRms(const ServoState& servo, ConstLines drive, const TestPlan& plan);

/// `NeededDriveRms` and its standard deviation, as a ratio to it, by the scatter of the averaged
/// response that it was judged from.
struct NeededDrive {
  double rms = 0;
  double scatter = 0;
};
NeededDrive NeededDriveOf(const ServoState& servo, ConstLines drive, const TestPlan& plan);

/// Takes the latest measurement, of the table heard, into `Response`. One measurement of a line
/// scatters by some 5 dB, and a block of n lines averaged over k of them by what 2nk degrees of
/// freedom leave, so a block of few lines needs many. The response holds still while the drive
/// moves, so the average is the plain mean of all so far at first, and later keeps a share for each
/// new measurement that grows with the square root of the block's lines, as a Kalman filter weighs
/// the measurements of a slowly drifting response: a single line keeps about forty of them, some
/// 24 s, and a block of five about seventeen.
/// In the `pretest` a block whose drive the table after the one heard moves by more than a dB
/// leaves the measurement out: a measurement is of the table heard throughout it and, in its
/// latest part, often of the next. The pretest's passes lift the lowest lines by 4 to 8 dB at a
/// time, and one such measurement taken as of the table heard read their response 14 dB high: the
/// average carried that to the full level 3 to 7 dB high, the lines landed short there, began
/// afresh, and climbed 5 dB in 6 s on their control level's lag, so that the 25 Hz band stood 4 dB
/// over its profile under two close modes from a pretest of -12 dB.
void AverageResponse(ServoState& servo, ConstLines drive, const TestPlan& plan, bool pretest);

/// Towards the reference at `LevelFactor`. No line rises while the latest measurement is well over
/// `target_grms`, and no low line while its stroke, in inches peak to peak, is too long.
void EqualisePretest(ServoState& servo, Lines drive, const TestPlan& plan, double target_grms,
                     double raw_displacement);

/// Towards the reference at the operator's level or the force limit's, with a correction of the
/// overall level on top.
void EqualiseFullLevel(ServoState& servo, Lines drive, const TestPlan& plan);

}  // namespace quorvel
