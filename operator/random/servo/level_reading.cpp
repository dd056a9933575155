#include "operator/random/servo/level_reading.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

// As long as a 4 s rms is late on a level that moves, and steady to a tenth of a dB at full level.
constexpr double kTimeConstantSeconds = 2;

}  // namespace

void LevelReading::Add(double grms, std::chrono::duration<double> since) {
  const double square = grms * grms;
  const double fresh_share = 1 - std::exp(-std::max(since.count(), 0.0) / kTimeConstantSeconds);
  mean_square_ = empty_ ? square : std::lerp(mean_square_, square, fresh_share);
  empty_ = false;
}

void LevelReading::Set(double grms) {
  mean_square_ = grms * grms;
  empty_ = grms == 0;
}

double LevelReading::Grms() const { return std::sqrt(mean_square_); }

}  // namespace quorvel
