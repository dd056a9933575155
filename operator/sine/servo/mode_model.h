#pragma once

#include <array>
#include <optional>

// A model of the structure under the control sensor, run on the drives that the loop gave, for a
// sweep at low frequencies: there a measurement spans several ticks, and a sharp mode takes longer
// to ring up than the sweep takes through its band.

namespace quorvel {

/// Servo ticks that the model remembers: five seconds, some three times as long as a mode of Q 50
/// at 10 Hz takes to ring up.
inline constexpr int kModelTicks = 200;

/// Each tick's drive, the frequency at which it was played, and the level that the input showed at
/// that tick, before the drive was chosen. A ring; the newest is the latest tick's.
struct ModelHistory {
  std::array<double, kModelTicks> drive{};  ///< Counts.
  std::array<double, kModelTicks> hz{};
  std::array<double, kModelTicks> level{};  ///< g peak, or lbf.
  int newest = 0;
  int count = 0;  ///< Filled, up to all of them.
  /// The mode that the model has taken to be there: its frequency, and its ring-up in seconds, 0
  /// for a structure with no mode near. Kept from tick to tick, so that noise chooses no other.
  double mode_hz = 0;
  double mode_ring = 0;
};

void NoteTick(ModelHistory& history, double drive, double hz, double level);

/// The drive, in counts, that brings the control level towards `demand` at `hz`, the frequency of
/// the coming tick, as the mode that best tells what the input showed of the remembered drives
/// answers it. `level` is what the input shows at this tick. None while too little is remembered.
std::optional<double> ModelDrive(ModelHistory& history, double hz, double level, double demand);

}  // namespace quorvel
