#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "tests/rig/freeze_watch.h"
#include "tests/rig/rig.h"

// Half an hour or more of a test at full level on the rig, in real time, with no gap in the drive.
// It takes as long as it says, so it runs only when asked for:
//   QUORVEL_REAL_MINUTES=30 build/tests/random_shaker_test --gtest_filter='RealRun*'
//   QUORVEL_REAL_MINUTES=30 build/tests/sine_shaker_test --gtest_filter='RealRun*'

namespace quorvel {

/// What a real run measured, over the whole of it.
struct DriveFigures {
  double minutes = 0;
  /// The card ran out of samples.
  int underruns = 0;
  /// Of those, in stretches that no stall of the machine itself touched.
  int calm_underruns = 0;
  /// The longest run of silent samples in the drive, in seconds, and of those no stall explains.
  double longest_gap = 0, longest_calm_gap = 0;
  int longest_calm_gap_samples = 0;
  /// Time that the machine stood still, by the watch's account.
  double frozen = 0;
  /// The quietest and loudest stretch, in dB from the level asked for.
  double lowest_db = 0, highest_db = 0;
};

/// The minutes that QUORVEL_REAL_MINUTES asks for; 0 when it is not set.
int RealMinutes();

/// Watches the table through a run already at full level, a stretch at a time so that the rig's
/// memory of the past suffices. `level` is the true level of a stretch in the unit of `wanted`;
/// `at_full` says whether the screen still says it is at full level. Keeps the screen running.
DriveFigures WatchRealRun(const rig::Rig& rig, std::chrono::minutes length, double wanted,
                          const std::function<double(const rig::Recording&)>& level,
                          const std::function<bool()>& at_full);

/// Prints the figures, and expects a run with no gap, no underrun and a level within `db`.
void ExpectNoGap(const DriveFigures& figures, double db);

}  // namespace quorvel
