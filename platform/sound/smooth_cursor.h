#pragma once

#include <algorithm>
#include <chrono>

#include "platform/sound/pcm.h"

namespace sound {

/// Sound runs in real time even where a test has replaced the program's clock.
using Clock = std::chrono::steady_clock;

/// Fills in, by the clock, between the reports of a device whose position moves a period at a time.
/// Never goes back, and is never more than a period beyond the report.
class SmoothCursor {
 public:
  explicit SmoothCursor(const Pcm& pcm) : rate_(pcm.Rate()), period_(pcm.Period()) {}

  Frames Position() const { return static_cast<Frames>(position_); }

  /// Where the stream would be by now, had nothing stopped it.
  Frames Due() const { return static_cast<Frames>(position_ + FramesUntil(Clock::now())); }

  void Restart(Frames position) {
    position_ = position;
    time_ = Clock::now();
  }

  void Follow(Frames reported) {
    const Clock::time_point now = Clock::now();
    const double expected = position_ + kPace * FramesUntil(now);
    position_ = std::max(position_, std::clamp<double>(expected, reported, reported + period_));
    time_ = now;
  }

 private:
  /// A little slow, so that the reports keep pulling it along whichever crystal is the faster.
  static constexpr double kPace = 0.99;

  double FramesUntil(Clock::time_point time) const {
    return std::chrono::duration<double>(time - time_).count() * rate_;
  }

  int rate_;
  Frames period_;
  double position_ = 0;
  Clock::time_point time_;
};

}  // namespace sound
