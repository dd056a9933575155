/*
 * Records from an ALSA device into a ring that callers read at their own pace. A pump thread and
 * each call to `Cursors` go through `Serve`, which moves waiting input into the ring, fills gaps
 * with silence and restarts the device after an overrun. One mutex guards the device, the ring and
 * the cursors. Positions are running frame counts that never wrap; they become ring offsets only
 * when used.
 */
#include "platform/sound/capture_buffer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/sound/pcm.h"
#include "platform/sound/ring.h"
#include "platform/sound/smooth_cursor.h"

namespace sound {
namespace {

using namespace std::chrono_literals;

/// Costs no latency, since a reader fetches what there is. Far longer than the play queue, so that
/// by the time input is lost the output has fallen silent too, and silence is what was missed.
constexpr auto kDeviceBuffer = 1000ms;
/// The pump empties the device this many times in the span of its buffer.
constexpr int kVisitsPerBuffer = 8;
/// A sound server's idea of its delay keeps growing when its source has stopped.
constexpr auto kLongestDelay = 200ms;

class AlsaCaptureBuffer final : public CaptureBuffer {
 public:
  AlsaCaptureBuffer(std::unique_ptr<Pcm> pcm, std::size_t bytes)
      : pcm_(std::move(pcm)), ring_(bytes), cursor_(*pcm_) {
    // Started in the body, when all the members that the thread uses have been constructed.
    pump_ = std::thread([this] { Pump(); });
  }

  ~AlsaCaptureBuffer() override {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    // The pump may be waiting without a time limit, so it must be woken before the join.
    pump_wake_.notify_one();
    pump_.join();
  }

  std::size_t Size() const override { return ring_.Bytes(); }

  bool Start() override {
    const std::lock_guard lock(mutex_);
    if (!running_) StartDevice();
    // While stopped the pump sleeps until notified; without this it would not begin to empty the
    // device.
    pump_wake_.notify_one();
    return running_;
  }

  void Stop() override {
    const std::lock_guard lock(mutex_);
    if (running_) pcm_->Drop();
    running_ = false;
  }

  CaptureCursors Cursors() override {
    const std::lock_guard lock(mutex_);
    Serve();
    return {ring_.OffsetOf(cursor_.Position()), ring_.OffsetOf(captured_), captured_ * kFrameBytes,
            lost_until_ * kFrameBytes};
  }

  bool Read(std::size_t offset, std::span<Frame> frames, std::size_t stride) override {
    const std::lock_guard lock(mutex_);
    if (error_ || !ring_.Fits(offset, frames.size(), stride)) return false;
    if (stride > 1) {
      const std::span<const Frame> lap = ring_.From(0);
      auto at = static_cast<std::size_t>(Ring::FrameAt(offset));
      for (Frame& frame : frames) {
        frame = lap[at];
        at += stride;
        // One subtraction is enough, because the stride is no longer than the ring. In a ring of 8
        // frames, a stride of 4 from frame 6 goes on to 10 − 8 = 2.
        if (at >= lap.size()) at -= lap.size();
      }
      return true;
    }
    const std::span<Frame> tail = ring_.From(Ring::FrameAt(offset));
    // Five frames from frame 6 of an 8-frame ring are copied as two from the tail and three from
    // the start.
    const std::size_t before_wrap = std::min(tail.size(), frames.size());
    const auto rest = std::ranges::copy(tail.first(before_wrap), frames.begin()).out;
    std::ranges::copy(ring_.From(0).first(frames.size() - before_wrap), rest);
    return true;
  }

  std::string Failure() override {
    const std::lock_guard lock(mutex_);
    return error_ ? pcm_->Explain(error_) : "";
  }

 private:
  void Pump() {
    RaiseThreadPriority();
    std::unique_lock lock(mutex_);
    while (!closing_) {
      Serve();
      if (running_) {
        // The wait releases the mutex. With a device buffer of one second, it lasts at most 125
        // ms.
        pump_wake_.wait_for(lock, pcm_->TimeOf(pcm_->Buffer() / kVisitsPerBuffer));
      } else {
        pump_wake_.wait(lock);
      }
    }
  }

  void Serve() {
    if (!running_) return;
    const Frames error = Fetch();
    if (Pcm::IsInterruption(error)) {
      // `captured_` jumps to where real time has got to, and silence fills the gap. This comes
      // before `StartDevice`, which restarts the cursor from `captured_`.
      const Frames due = cursor_.Due();
      ring_.Silence(captured_, due);
      captured_ = std::max(captured_, due);
      lost_until_ = captured_;
      StartDevice();
    } else if (error < 0) {
      pcm_->Drop();
      running_ = false;
      // The error stays until `StartDevice` succeeds; meanwhile `Read` refuses and the pump
      // sleeps.
      error_ = static_cast<int>(error);
    }
  }

  Frames Fetch() {
    Frames arrived = 0;
    Pcm::Progress progress;
    // More is waiting after the ring's wrap, or when a sound server has held back a backlog.
    do {
      progress = pcm_->Ask();
      if (progress.error < 0) return progress.error;
      // The room ends at the ring's end. With 100 frames left there and 300 available, the first
      // round takes 100 and the next goes on from the start.
      const std::span<Frame> room = ring_.From(captured_);
      const Frames wanted = std::min(progress.available, std::ssize(room));
      arrived = wanted > 0 ? pcm_->Read(room.first(wanted)) : 0;
      if (arrived < 0) return arrived;
      captured_ += arrived;
    } while (arrived > 0 && (arrived < progress.available || arrived >= pcm_->Buffer() / 2));

    // The delay was asked before the read, so it still includes what has just been read: a delay
    // of 250 frames with 200 read leaves 50 under way.
    const Frames under_way = progress.delay - arrived;
    cursor_.Follow(captured_ + std::clamp<Frames>(under_way, 0, pcm_->FramesIn(kLongestDelay)));
    return 0;
  }

  void StartDevice() {
    int error = pcm_->Prepare();
    if (error >= 0) error = pcm_->Start();
    running_ = error >= 0;
    error_ = running_ ? 0 : error;
    // Takes the larger of the two, so that a restart never moves the cursor back.
    cursor_.Restart(std::max(cursor_.Position(), captured_));
  }

  const std::unique_ptr<Pcm> pcm_;

  std::mutex mutex_;
  Ring ring_;
  SmoothCursor cursor_;
  // Counts frames since the buffer was opened, including silence put in for lost input.
  Frames captured_ = 0;
  Frames lost_until_ = 0;
  bool running_ = false;
  int error_ = 0;

  std::condition_variable pump_wake_;
  bool closing_ = false;
  std::thread pump_;
};

}  // namespace

Opened<CaptureBuffer> OpenCaptureBuffer(const CaptureSettings& settings) {
  // Checked first, so that a bad size does not open the device.
  if (!Ring::IsValidSize(settings.bytes)) {
    return {nullptr, "A capture buffer must hold whole frames."};
  }
  Opened<Pcm> pcm = Pcm::Open(settings.device, Direction::kCapture, settings.rate, kDeviceBuffer);
  if (!pcm.device) return {nullptr, pcm.failure};
  return {std::make_unique<AlsaCaptureBuffer>(std::move(pcm.device), settings.bytes)};
}

}  // namespace sound
