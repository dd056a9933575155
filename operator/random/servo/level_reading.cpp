#include "operator/random/servo/level_reading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel {
namespace {

// As long as a 4 s rms is late on a level that moves, and steady to a tenth of a dB at full level.
constexpr double kTimeConstantSeconds = 2;
// Long enough to hold some twenty of a channel's measurements, as the share changes only as the
// shape of the spectrum does.
constexpr double kShareTimeConstantSeconds = 16;

// The table's level wanders from one measurement to the next by a few tenths of a dB at most.
constexpr double kMostStepBels = 0.1;

double FreshShare(std::chrono::duration<double> since, double time_constant) {
  return 1 - std::exp(-std::max(since.count(), 0.0) / time_constant);
}

}  // namespace

void LevelReading::Add(double grms, std::chrono::duration<double> since) {
  const double square = grms * grms;
  mean_square_ =
      empty_ ? square : std::lerp(mean_square_, square, FreshShare(since, kTimeConstantSeconds));
  empty_ = false;
}

void LevelReading::Set(double grms) {
  mean_square_ = grms * grms;
  empty_ = grms == 0;
}

double LevelReading::Grms() const { return std::sqrt(mean_square_); }

void ShareOfControl::Hold(double grms, double control_grms, std::chrono::duration<double> since) {
  held_ = Held{grms * grms, control_grms * control_grms, since};
}

void ShareOfControl::Pair(double control_grms) {
  if (!held_) return;
  const Held held = *std::exchange(held_, std::nullopt);
  const double after = control_grms * control_grms;
  // A step of the drive between the control's two puts the channel's on either side of it.
  if (held.control_square <= 0 || after <= 0) return;
  if (std::abs(std::log10(after / held.control_square)) > kMostStepBels) return;
  const double control = (held.control_square + after) / 2;
  const double fresh = empty_ ? 1 : FreshShare(held.since, kShareTimeConstantSeconds);
  channel_square_ = std::lerp(channel_square_, held.square, fresh);
  control_square_ = std::lerp(control_square_, control, fresh);
  empty_ = false;
}

std::optional<double> ShareOfControl::At(double control_grms) const {
  if (empty_) return std::nullopt;
  return control_grms * std::sqrt(channel_square_ / control_square_);
}

}  // namespace quorvel
