#include "operator/random/servo/level_reading.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace quorvel {
namespace {

// As long as a 4 s rms is late on a level that moves, and steady to a tenth of a dB at full level.
constexpr double kTimeConstantSeconds = 2;

// Long enough to hold some ten of a channel's measurements, as the share changes only as the
// shape of the spectrum does.
constexpr double kShareTimeConstantSeconds = 12;
// The table's level wanders from one measurement to the next by a few tenths of a dB at most.
constexpr double kMostStepDb = 1;
// A share that departs by this much on one measurement, or on the latest few together, has changed.
constexpr double kOneOffDb = 3;
constexpr double kDriftDb = 0.75;
constexpr double kMostScatter = kOneOffDb * kOneOffDb;
// The longest that a measurement stands for.
constexpr std::chrono::duration<double> kLongestGap = std::chrono::seconds(3);

double PowerDecibels(double ratio) { return 10 * std::log10(ratio); }

double WeightOfLatest(std::chrono::duration<double> since, double time_constant) {
  return 1 - std::exp(-std::max(since.count(), 0.0) / time_constant);
}

}  // namespace

void LevelReading::Add(double grms, std::chrono::duration<double> since) {
  const double square = grms * grms;
  mean_square_ = empty_
                     ? square
                     : std::lerp(mean_square_, square, WeightOfLatest(since, kTimeConstantSeconds));
  empty_ = false;
}

void LevelReading::Set(double grms) {
  mean_square_ = grms * grms;
  empty_ = grms == 0;
}

double LevelReading::Grms() const { return std::sqrt(mean_square_); }

void ShareOfControl::Note(double grms, double control_grms, std::chrono::duration<double> since) {
  noted_ = Noted{{grms * grms, control_grms * control_grms}, since};
}

void ShareOfControl::Pair(double control_grms) {
  if (!noted_) return;
  const Noted noted = *std::exchange(noted_, std::nullopt);
  const double after = control_grms * control_grms;
  // A step of the drive between the control's two puts the channel's on either side of it.
  if (noted.powers.control <= 0 || after <= 0) return;
  if (std::abs(PowerDecibels(after / noted.powers.control)) > kMostStepDb) return;
  const Powers powers{noted.powers.channel, (noted.powers.control + after) / 2};

  std::shift_right(recent_.begin(), recent_.end(), 1);
  recent_[0] = powers;
  recent_count_ = std::min(recent_count_ + 1, kRecent);
  if (taken_ == 0) return Learn(powers, noted.since);

  // One measurement far off, or the latest few together further off than their scatter explains.
  const double spread = std::sqrt(scatter_);
  const double departure = Departure(powers);
  if (std::abs(departure) > std::max(kOneOffDb, 4 * spread)) return Relearn(1);
  Powers recent;
  for (const Powers& latest : std::span(recent_).first(recent_count_)) {
    recent.channel += latest.channel;
    recent.control += latest.control;
  }
  const double drift_bound = std::max(kDriftDb, 3 * spread / std::sqrt(kRecent));
  if (recent_count_ == kRecent && std::abs(Departure(recent)) > drift_bound) {
    return Relearn(kRecent);
  }
  // From one measurement to the next, so that a share moving away does not count as scatter.
  const double weight =
      WeightOfLatest(std::min(noted.since, kLongestGap), kShareTimeConstantSeconds);
  const double change = departure - std::exchange(last_departure_, departure);
  scatter_ = std::lerp(scatter_, std::min(change * change / 2, kMostScatter), weight);
  Learn(powers, noted.since);
}

std::optional<double> ShareOfControl::At(double control_grms) const {
  if (taken_ == 0) return std::nullopt;
  return control_grms * std::sqrt(learnt_.Share());
}

double ShareOfControl::Departure(const Powers& powers) const {
  return PowerDecibels(powers.Share() / learnt_.Share());
}

// Until it holds as many as its time takes in, the share is the plain mean of what it has.
void ShareOfControl::Learn(const Powers& powers, std::chrono::duration<double> since) {
  // A measurement after a gap, as when the engine was held up, counts as one.
  const double fresh = WeightOfLatest(std::min(since, kLongestGap), kShareTimeConstantSeconds);
  const double weight = std::max(1.0 / (taken_ + 1), fresh);
  learnt_.channel = std::lerp(learnt_.channel, powers.channel, weight);
  learnt_.control = std::lerp(learnt_.control, powers.control, weight);
  ++taken_;
}

void ShareOfControl::Relearn(int count) {
  const std::array recent = recent_;
  // Of the latest, those that still lie nearer the share left than the newest does were measured
  // before the change, and would hold the new share part way back for as long as it is a mean.
  const double newest = Departure(recent[0]);
  int after_change = 1;
  while (after_change < count) {
    const double departure = Departure(recent[after_change]);
    if (std::abs(departure - newest) >= std::abs(departure)) break;
    ++after_change;
  }
  count = after_change;
  learnt_ = {};
  taken_ = 0;
  last_departure_ = 0;
  for (int n = count - 1; n >= 0; --n) Learn(recent[n], {});
  recent_count_ = count;
}

}  // namespace quorvel
