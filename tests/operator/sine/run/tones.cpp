#include "tests/operator/sine/run/tones.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <numbers>

namespace quorvel {
namespace {

/// Read often enough that a busy machine cannot hold a piece back until the rig has overwritten it
/// (it keeps 92 s), and seldom enough to take little of the test's time.
constexpr std::chrono::seconds kReadEvery{20};
/// The newest samples of a piece wait for the next, so that a reading cannot run past the end of
/// the run in the moment between that end and `Until`.
constexpr double kNewestLeftSeconds = 2;

}  // namespace

std::vector<Tone> TonesOf(const rig::Recording& recording, int channel, double length) {
  ToneCounter counter(recording.rate, length);
  counter.Add(recording.g[channel - 1]);
  return counter.Tones();
}

void ToneCounter::Add(std::span<const double> g) {
  kept_.insert(kept_.end(), g.begin(), g.end());
  // A rise through zero lies between the last sample under it and the next one over it. The first
  // sample has none before it.
  for (const double sample : g) {
    const std::size_t i = next_++;
    if (i == 0) continue;
    if (sample < 0) {
      below_ = i;
      below_g_ = sample;
    }
    if (sample <= 0 || below_ == 0) continue;
    Cross(below_ + (i - below_) * below_g_ / (below_g_ - sample));
    below_ = 0;
  }
  // Before the first rise no tone has begun, but the sample under zero may begin the first.
  const std::size_t keep_from = crossed_      ? static_cast<std::size_t>(first_crossing_)
                                : below_ != 0 ? below_
                                              : next_;
  kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(keep_from - kept_from_));
  kept_from_ = keep_from;
}

void ToneCounter::Cross(double crossing) {
  if (!crossed_) {
    crossed_ = true;
    first_crossing_ = crossing;
    return;
  }
  ++periods_;
  const double from = first_crossing_, samples = crossing - from;
  if (samples < length_ * rate_) return;
  const auto start = static_cast<std::size_t>(from) - kept_from_;
  const double rms = rig::Rms(std::span(kept_).subspan(start, static_cast<std::size_t>(samples)));
  tones_.push_back(
      {(from + samples / 2) / rate_, periods_ * rate_ / samples, std::numbers::sqrt2 * rms});
  first_crossing_ = crossing;
  periods_ = 0;
}

ToneFollower::ToneFollower(const rig::Rig& rig, int channel, const rig::Recording& start)
    : rig_(rig),
      channel_(channel),
      rate_(start.rate),
      first_(start.first),
      next_(start.first),
      counter_(start.rate) {
  reader_ = std::jthread([this](std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const auto left = static_cast<std::int64_t>(kNewestLeftSeconds * rate_);
    while (!wake_.wait_for(lock, stop, kReadEvery, [&] { return stop.stop_requested(); })) {
      Read(std::numeric_limits<std::int64_t>::max(), left);
    }
  });
}

std::vector<Tone> ToneFollower::Until(double seconds) {
  reader_.request_stop();
  reader_.join();
  const std::int64_t end = first_ + static_cast<std::int64_t>(seconds * rate_);
  if (next_ > end) return {};
  Read(end, 0);
  return lost_ ? std::vector<Tone>{} : counter_.Tones();
}

void ToneFollower::Read(std::int64_t end, std::int64_t left) {
  const rig::Recording piece = rig_.From(next_);
  if (piece.first != next_) lost_ = true;
  const std::span<const double> g = piece.g[channel_ - 1];
  const std::int64_t last = std::min(end, piece.first + static_cast<std::int64_t>(g.size()) - left);
  if (last <= piece.first) return;
  counter_.Add(g.first(static_cast<std::size_t>(last - piece.first)));
  next_ = last;
}

}  // namespace quorvel
