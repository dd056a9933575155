#pragma once

#include <cstdint>
#include <span>

#include "operator/common/run_state.h"

// The first drive of the loop check, before anything is known of the shaker: the running integral
// of the reference, which a shaker driven in current turns into about the reference, plus the
// reference itself, each scaled to a few counts so that no shaker can be hurt by it.

namespace quorvel {

/// Counts of the first loop-check drive, of the 32768 of full scale.
inline constexpr float kFirstLoopDriveCounts = 5;

/// What the first loop-check drive leaves for the run.
struct LoopDrive {
  float target_peak = 0;  ///< g: the largest magnitude of the reference.
  float target_mean = 0;  ///< g: the mean magnitude of the reference over its main pulse.
};

/// Writes the first loop-check drive into `drive`, in place, over as much of the frame as both
/// spans hold. `sign` (+1 or -1) turns the reference the way the shaker and the marker's polarity
/// need; `durations` places the main pulse. A reference of zeros gives a silent drive.
LoopDrive FirstLoopDrive(std::span<const float> target, std::span<float> drive,
                         const SegmentDurations& durations, int sign,
                         float level = kFirstLoopDriveCounts);

/// Doubles the drive, in place, after a response too weak to equalise from.
void DoubleDrive(std::span<float> drive);

}  // namespace quorvel
