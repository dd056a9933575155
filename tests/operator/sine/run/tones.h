#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "tests/rig/recording.h"
#include "tests/rig/rig.h"

namespace quorvel {

/// The table's motion over a few whole periods, measured without the controller's help.
struct Tone {
  double seconds;  ///< Of its middle, from the start of the recording.
  double hz;
  double g;  ///< Peak.
};

/// One after the other, each at least `length` seconds long. A still table gives none.
std::vector<Tone> TonesOf(const rig::Recording& recording, int channel, double length = 0.05);

/// The same tones as `TonesOf` gives of the whole, taken from samples that come in pieces of any
/// length. Of the samples it keeps only those of the tone not yet ended.
class ToneCounter {
 public:
  explicit ToneCounter(int rate, double length = 0.05) : rate_(rate), length_(length) {}

  void Add(std::span<const double> g);
  const std::vector<Tone>& Tones() const { return tones_; }

 private:
  void Cross(double crossing);

  int rate_;
  double length_;
  std::vector<Tone> tones_;
  std::size_t next_ = 0;   ///< The number of the next sample to come.
  std::size_t below_ = 0;  ///< The last sample under zero since the last rise; 0 for none.
  double below_g_ = 0;
  bool crossed_ = false;
  double first_crossing_ = 0;  ///< Where the tone not yet ended began, in samples.
  int periods_ = 0;            ///< Since then.
  std::size_t kept_from_ = 0;  ///< The number of the first sample in `kept_`.
  std::vector<double> kept_;
};

/// The tones of the true motion at one sensor from `from` on, read in pieces while the run goes
/// on, each long before the rig's history overwrites it, so that a run that lasts longer than the
/// rig keeps can still be judged whole. One thread of its own; only the tones are kept.
class ToneFollower {
 public:
  ToneFollower(const rig::Rig& rig, int channel, rig::Instant from)
      : ToneFollower(rig, channel, rig.Since(from)) {}

  /// Stops reading. The tones of the first `seconds`; none if a piece was overwritten before it was
  /// read, or if the reading went past `seconds` before it was told.
  std::vector<Tone> Until(double seconds);

 private:
  ToneFollower(const rig::Rig& rig, int channel, const rig::Recording& start);

  /// Counts what the rig holds from where the last piece ended, up to `end` on the card's clock and
  /// all but the newest `left` samples.
  void Read(std::int64_t end, std::int64_t left);

  const rig::Rig& rig_;
  int channel_;
  int rate_;
  std::int64_t first_, next_;  ///< On the card's clock.
  bool lost_ = false;
  ToneCounter counter_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread reader_;  // last, so that it stops before the rest goes
};

}  // namespace quorvel
