#pragma once

#include "operator/random/reference/spectrum.h"

// The reference of the random test, at full level. It belongs to the user-interface thread.

namespace quorvel {

inline LineSpectrum RefSpec{};
inline float RefLineSum = 0;
inline double RefGrms = 0;
inline float RefDispPP = 0;  ///< Inches peak to peak, at three sigma.

/// The frequencies of the first and the last break point.
inline float RefFLo = 0;
inline float RefFHi = 0;

/// The kurtosis target under kurtosis control, else the clip level in volts.
inline float ClipLvl = 0;

/// The hand-over to the run, for Test and for the recall of a test. Reads the calibration, settles
/// the program, and sets all of the above, `LineDf`, `VsysMaxG`, `VsysMaxDisp`, `DmdGrmsTxt`,
/// `HdrText` and the program's own reference level. False when the profile cannot be run.
[[nodiscard]] bool RanRefSpec();

/// The same on the calibration in memory, for the editor after every change.
[[nodiscard]] bool UpdateReference();

/// Only what depends on the line spacing, for a trim of `InFreqCal` during a run: `LineDf`,
/// `RefSpec`, `RefLineSum`, `RefGrms` and `RefDispPP`.
void RebuildRefSpec();

}  // namespace quorvel
