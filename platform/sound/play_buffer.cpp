#include "platform/sound/play_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/sound/pcm.h"
#include "platform/sound/ring.h"
#include "platform/sound/smooth_cursor.h"

namespace sound {
namespace {

using namespace std::chrono_literals;

constexpr auto kDeviceBuffer = 200ms;
/// What has been written goes to the device this far ahead. It is how long a change of gain takes
/// to be heard and, less `kLongestSleep`, how long the process may be held up without a gap.
constexpr auto kLongestQueue = 150ms;
/// With nothing written, silence keeps this much queued on top of the two periods a device needs.
constexpr auto kSpareQueue = 10ms;
constexpr auto kShortestSleep = 4ms;
/// While there is more to send than the queue has taken.
constexpr auto kLongestSleep = 25ms;
/// Waking a little after an event is due saves waking twice.
constexpr auto kEventMargin = 500us;
/// A device that takes nothing for this long is lost. An idle sound server may need two seconds.
constexpr auto kLongestStall = 3s;

constexpr Frames kNever = std::numeric_limits<Frames>::max();

/// Positions count frames since `Play`: heard <= `sent_`, and `sent_` <= `written_` while the
/// writer keeps up. Whichever thread comes by serves the device; the pump makes sure one does.
class AlsaPlayBuffer final : public PlayBuffer {
 public:
  AlsaPlayBuffer(std::unique_ptr<Pcm> pcm, const PlaySettings& settings)
      : pcm_(std::move(pcm)),
        gain_(settings.gain),
        shortest_queue_(std::min(2 * pcm_->Period() + pcm_->FramesIn(kSpareQueue), pcm_->Buffer())),
        longest_queue_(std::clamp(pcm_->FramesIn(kLongestQueue), shortest_queue_, pcm_->Buffer())),
        ring_(settings.bytes),
        outgoing_(longest_queue_),
        cursor_(*pcm_) {
    for (std::size_t offset : settings.event_offsets) events_.push_back(Ring::FrameAt(offset) + 1);
    std::ranges::sort(events_);
    pump_ = std::thread([this] { Pump(); });
  }

  ~AlsaPlayBuffer() override {
    {
      const std::lock_guard lock(mutex_);
      Halt();
      closing_ = true;
    }
    pump_wake_.notify_one();
    pump_.join();
  }

  std::size_t Size() const override { return ring_.Bytes(); }

  bool Write(std::size_t offset, std::span<const Frame> frames) override {
    const std::lock_guard lock(mutex_);
    if (error_ || !ring_.Fits(offset, frames.size())) return false;
    const Frames heard = Heard();
    const Frames lap_end = heard + ring_.Size();
    const Frames first_open = std::min(sent_, end_);
    Frames at = ring_.NextVisit(offset, heard);
    for (const Frame& frame : frames) {
      if (at == lap_end) at = heard;
      if (at >= first_open) ring_[at] = frame;
      written_ = ++at;
    }
    Serve();
    // What the queue could not take yet is the pump's to send, and it may be resting.
    if (written_ > sent_ && pump_due_ > Clock::now() + kLongestSleep) pump_wake_.notify_one();
    return true;
  }

  void Clear() override {
    const std::lock_guard lock(mutex_);
    ring_.Silence(0, ring_.Size());
  }

  bool Play(PlayMode mode) override {
    const std::lock_guard lock(mutex_);
    Halt();
    playing_ = true;
    position_passed_ = failure_untold_ = false;
    error_ = underruns_ = 0;
    end_ = mode == PlayMode::kOnce ? ring_.Size() : kNever;
    written_ = ring_.Size();
    next_event_ = EventAfter(0);
    StartAt(0);
    pump_wake_.notify_one();
    event_wake_.notify_one();
    return playing_;
  }

  void Stop() override {
    const std::lock_guard lock(mutex_);
    Halt();
    position_passed_ = false;
  }

  bool Playing() override {
    const std::lock_guard lock(mutex_);
    Serve();
    return playing_;
  }

  PlayCursors Cursors() override {
    const std::lock_guard lock(mutex_);
    Serve();
    return {ring_.OffsetOf(Heard()), ring_.OffsetOf(std::min(sent_, end_)), Heard() * kFrameBytes};
  }

  PlayEvent WaitForEvent() override {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (interrupted_) return PlayEvent::kInterrupted;
      if (std::exchange(failure_untold_, false)) return PlayEvent::kFailed;
      if (std::exchange(position_passed_, false)) return PlayEvent::kPosition;
      if (!playing_ || next_event_ == kNever) {
        event_wake_.wait(lock);
        continue;
      }
      const Frames to_go = std::max<Frames>(next_event_ - cursor_.Due(), 0);
      event_wake_.wait_for(lock, pcm_->TimeOf(to_go) + kEventMargin);
      if (!position_passed_) Serve();
    }
  }

  void Interrupt() override {
    const std::lock_guard lock(mutex_);
    interrupted_ = true;
    event_wake_.notify_one();
  }

  int Underruns() override {
    const std::lock_guard lock(mutex_);
    return underruns_;
  }

  std::string Failure() override {
    const std::lock_guard lock(mutex_);
    return error_ ? pcm_->Explain(error_) : "";
  }

 private:
  Frames Heard() const { return std::min(cursor_.Position(), sent_); }

  /// The first position beyond `position` at which an event is due.
  Frames EventAfter(Frames position) const {
    if (events_.empty()) return kNever;
    const Frames lap = position - position % ring_.Size();
    const auto next = std::ranges::upper_bound(events_, position - lap);
    return lap + (next != events_.end() ? *next : ring_.Size() + events_.front());
  }

  void Pump() {
    RaiseThreadPriority();
    std::unique_lock lock(mutex_);
    while (!closing_) {
      Serve();
      if (playing_) {
        pump_due_ = Clock::now() + PumpSleep();
        pump_wake_.wait_until(lock, pump_due_);
      } else {
        pump_wake_.wait(lock);
      }
    }
  }

  /// Until the queue is down to what the device needs. Once everything written is queued, only a
  /// write can add to it, and a write serves the device itself; before that, the pump keeps the
  /// queue topped up.
  Clock::duration PumpSleep() const {
    const Clock::duration until_shortest = pcm_->TimeOf(queued_ - shortest_queue_);
    const bool more_to_send = end_ != kNever || written_ > sent_;
    return std::clamp<Clock::duration>(until_shortest, kShortestSleep,
                                       more_to_send ? kLongestSleep : Clock::duration::max());
  }

  void Serve() {
    if (!playing_) return;
    const Clock::time_point now = Clock::now();
    const Pcm::Progress progress = pcm_->Ask();
    Frames error = progress.error;
    // A sound server's word of an underrun comes late or never, but the clock knows.
    if (error >= 0 && cursor_.Due() > sent_ + pcm_->Period()) error = -EPIPE;
    if (error >= 0) {
      cursor_.Follow(sent_ - progress.delay);
      queued_ = std::max<Frames>(pcm_->Buffer() - progress.available, 0);
      error = Send();
    }
    if (Pcm::IsInterruption(error)) {
      if (sent_ < end_) ++underruns_;
      StartAt(std::max(cursor_.Due(), sent_));
    } else if (error < 0) {
      Lose(error);
    } else if (now - last_sent_ > kLongestStall) {
      Lose(-ETIMEDOUT);
    }
    if (!playing_) return;

    if (Heard() >= next_event_) {
      position_passed_ = true;
      next_event_ = EventAfter(Heard());
      event_wake_.notify_one();
    }
    if (Heard() >= end_) Halt();
  }

  /// (Re)starts the device. What was due before `position` is never played.
  void StartAt(Frames position) {
    Consume(position - sent_);
    queued_ = 0;
    last_sent_ = Clock::now();
    Frames error = pcm_->Prepare();
    cursor_.Restart(position);
    if (error >= 0) error = Send();
    if (error >= 0) error = pcm_->Start();
    // Held up again straight away: the next look at the device deals with that.
    if (error < 0 && !Pcm::IsInterruption(error)) Lose(error);
  }

  /// Tops the device's queue up, with silence only as far as it needs to keep running. Frames not
  /// yet written thus stay open for as long as possible.
  Frames Send() {
    const Frames ready = end_ == kNever ? written_ - sent_ : longest_queue_;
    const Frames wanted = std::clamp(ready, shortest_queue_ - queued_, longest_queue_ - queued_);
    const Frames count = std::min(wanted, Heard() + ring_.Size() - sent_);
    if (count <= 0) return 0;

    const std::span<Frame> frames = std::span(outgoing_).first(count);
    for (Frames i = 0; i < count; ++i) frames[i] = sent_ + i < end_ ? ring_[sent_ + i] : Frame{};
    if (gain_) gain_->Apply(frames);
    const Frames taken = pcm_->Write(frames);
    if (taken > 0) {
      Consume(taken);
      queued_ += taken;
      last_sent_ = Clock::now();
    }
    return taken;
  }

  void Consume(Frames count) {
    ring_.Silence(sent_, std::min(sent_ + count, end_));
    sent_ += count;
  }

  void Halt() {
    if (playing_) pcm_->Drop();
    playing_ = false;
    sent_ = 0;
    cursor_.Restart(0);
  }

  void Lose(Frames error) {
    Halt();
    error_ = static_cast<int>(error);
    failure_untold_ = true;
    event_wake_.notify_one();
  }

  const std::unique_ptr<Pcm> pcm_;
  const std::shared_ptr<const OutputGain> gain_;
  const Frames shortest_queue_;
  const Frames longest_queue_;
  std::vector<Frames> events_;  ///< Within a lap, ascending.

  std::mutex mutex_;
  Ring ring_;
  std::vector<Frame> outgoing_;
  SmoothCursor cursor_;
  bool playing_ = false;
  Frames sent_ = 0;
  Frames written_ = 0;  ///< Where the latest write ended.
  Frames end_ = kNever;
  Frames queued_ = 0;
  Clock::time_point last_sent_;
  int underruns_ = 0;
  int error_ = 0;

  std::condition_variable event_wake_;
  Frames next_event_ = kNever;
  bool position_passed_ = false;
  bool failure_untold_ = false;
  bool interrupted_ = false;

  std::condition_variable pump_wake_;
  Clock::time_point pump_due_;
  bool closing_ = false;
  std::thread pump_;
};

}  // namespace

Opened<PlayBuffer> OpenPlayBuffer(const PlaySettings& settings) {
  const auto inside = [&](std::size_t offset) { return offset < settings.bytes; };
  if (!Ring::IsValidSize(settings.bytes) || !std::ranges::all_of(settings.event_offsets, inside)) {
    return {nullptr, "A play buffer must hold whole frames, and its events must lie inside it."};
  }
  Opened<Pcm> pcm = Pcm::Open(settings.device, Direction::kPlay, settings.rate, kDeviceBuffer);
  if (!pcm.device) return {nullptr, pcm.failure};
  return {std::make_unique<AlsaPlayBuffer>(std::move(pcm.device), settings)};
}

}  // namespace sound
