#pragma once

#include <cstdint>
#include <span>

#include "operator/common/test_program.h"

// After each pulse the drive that was played is corrected towards the one that would have
// reproduced the reference: its spectrum is multiplied, bin by bin inside the control band, by the
// ratio of the reference to what came back. The new series is then shaped and its level checked
// before it may be played.
//
// Spectra hold bin b as the pair (2b real, 2b + 1 imaginary); series hold one sample per index.
// All spans are the caller's, usually the engine's shared views, and are worked on in place. No
// function reads or writes beyond the frame: bins 0 to `frame_len` - 1 and samples 0 to
// `frame_len` - 1, so a 65536-sample frame ends at element 131071 of a spectrum.

namespace quorvel {

/// What the correction of one drive needs to know of the run.
struct CorrectionInputs {
  int32_t frame_len = 0;  ///< Bins of the spectra: 32768 or 65536.
  int32_t high_bin =
      0;  ///< Upper bin of the control band; above it (and its mirror) the drive is 0.
  double target_ratio = 0;       ///< Reference level of the next pulse, as a fraction of the peak.
  bool first_ramp_step = false;  ///< The ramp's first step aims at half of `target_ratio`.
  bool polarity_a = true;        ///< The pulse's polarity; B inverts it.
  bool negative_shaker_sign = false;  ///< `VsysPol` is -1, as for a shaker marked "Pos".
  ControlMode control = ControlMode::kAverage;
  float amax1 = 0;  ///< Peak acceleration of channel 1 and 2 of the last pulse, for extremal
  float amax2 = 0;  ///< control: the larger one controls, channel 2 on a tie.
};

/// The ratio that the drive is aimed at: `target_ratio`, halved on the first ramp step.
double AimedRatio(const CorrectionInputs& inputs);

/// The spectra that one correction reads, in converter counts (received) and g (target).
struct CorrectionSpectra {
  std::span<const float> target;     ///< 2 × `frame_len` elements at least.
  std::span<const float> received1;  ///< Likewise.
  std::span<const float> received2;  ///< Likewise.
  std::span<const float> window;     ///< The control window, one weight per bin: `frame_len`.
};

/// Corrects `drive`, the spectrum of the drive just played (2 × `frame_len` elements at least), in
/// place. Bin 0 becomes 0; the bins above `high_bin` and below their mirror become 0; the others
/// are multiplied by s · k · T / (`kGPerCount` · R) and by the window, where s is -1 for polarity
/// A on a system of positive polarity, k is `AimedRatio` and R the control channel's spectrum. A
/// bin of R with no energy is taken as very small, and each part of the drive is bounded to ±1E38
/// first, so that a correction after a silent bin is finite again. A control mode that no shock
/// program uses leaves the drive as it was but for bin 0. A `target_ratio` of 0 changes nothing and
/// returns false: the run then does not go on to the next step. Spans shorter than the frame are
/// worked on only as far as they reach.
bool CorrectDriveSpectrum(std::span<float> drive, const CorrectionSpectra& spectra,
                          const CorrectionInputs& inputs);

/// What is remembered of the drive from one correction to the next. The run resets
/// `previous_peak` to 0 on Reset and End Test, so that the next correction has nothing to grow
/// from; `peak` starts at the value the loop check leaves.
struct DriveHistory {
  float peak = 0;              ///< DAC counts: the largest drive sample so far; it never falls.
  float previous_percent = 0;  ///< `DriveLevelPercent` of the previous corrected drive.
  float previous_peak = 0;     ///< `peak` after the previous correction; 0 for none.
  double previous_aim = 0;     ///< `AimedRatio` of the previous correction.
};

/// What shaping and checking one corrected drive found.
struct DriveCheck {
  double percent = 0;       ///< `DriveLevelPercent` of the drive peak.
  bool non_finite = false;  ///< A sample was no number; the series has been silenced.
  bool max_drive = false;   ///< "Max Drive Shutdown".
  bool demand = false;      ///< The peak grew faster than the reference asked for: Message 8026.

  /// Either check shut the drive down. The run then ends; it does not wait for the next step.
  bool ShutDown() const { return max_drive || demand; }
};

/// The shape of a drive series before it may be played.
struct DriveShape {
  int32_t frame_len = 0;      ///< Samples of the series.
  int32_t reference_len = 0;  ///< Samples of the whole reference, pre- and post-pulse included.
  float duration_ms = 0;      ///< Of the main pulse: one longer than 1 ms has its offset removed.
  double target_ratio = 0;    ///< As in `CorrectionInputs`.
  double aim = 0;             ///< `AimedRatio` of the correction that made the series.
};

/// Drive level in per cent of full scale on a log axis: ln(peak) / ln(32768) × 100; 0 for a peak
/// of 1 count or less.
double DriveLevelPercent(float peak);

/// Shapes `drive`, the corrected series in DAC counts (`frame_len` samples at least), in place:
/// removes the offset of its first two samples, tapers it after the reference with a half cosine
/// to four times the reference's length (at least 441 samples, at most the frame's end) and zeroes
/// the rest of the frame. Then checks its level against `history` and updates that.
///
/// The peak is that of the series as it came, and of the series as it will be played. The drive is
/// shut down when the peak passes 32730 counts, when this drive and the previous one are both over
/// 98 %, or when a sample is no number. The demand check shuts it down when the peak has grown by
/// as much as 2 (with the full reference) or 4 (with a reduced one) since the previous correction,
/// or by 1.4 times the rise of the aimed ratio when that is more: the program's own steps, such as
/// a ramp from -8 dB straight to the full level, are not a fault.
DriveCheck ShapeAndCheckDrive(std::span<float> drive, const DriveShape& shape,
                              DriveHistory& history);

/// The colour band of the drive meter.
enum class DriveMeterBand { kLow, kNormal, kHigh };  ///< Yellow, green, red.
DriveMeterBand DriveMeterBandOf(double percent);

}  // namespace quorvel
