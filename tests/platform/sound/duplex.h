#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sound/capture_buffer.h"
#include "platform/sound/play_buffer.h"

namespace sound {

/// The frame at each position of an endless stream.
using Signal = std::function<Frame(std::int64_t)>;

/// Never silent, and no two frames alike for a day: each tells its own position.
Frame Numbered(std::int64_t position);
std::int64_t NumberOf(Frame frame);

/// Both rings of the default device, the capture running. Throws when they do not open.
class Duplex {
 public:
  /// The play ring holds `kBlocks` blocks of 1/40 s, with an event at the end of each.
  static constexpr int kBlocks = 20;

  explicit Duplex(int frames_per_second = 44100);
  ~Duplex();

  std::int64_t RingFrames() const { return kBlocks * block; }

  /// Stores that part of the signal at its place in the ring.
  bool Write(const Signal& signal, std::int64_t from, std::int64_t to);

  /// Plays the signal for good, keeping `lead` blocks ahead from a thread that follows the events.
  /// The default lead is more than the device queues.
  void Stream(Signal signal, int lead = 8);
  void StopWriting();

  std::int64_t Played() const { return play->Cursors().played / kFrameBytes; }
  std::int64_t Captured() const { return capture->Cursors().captured / kFrameBytes; }

  /// The latest input, up to three seconds of it: every `stride`-th frame, the first included.
  std::vector<Frame> Input(double seconds, std::size_t stride = 1) const;

  const int rate;
  const std::int64_t block;
  const std::shared_ptr<OutputGain> gain = std::make_shared<OutputGain>();
  std::unique_ptr<PlayBuffer> play;
  std::unique_ptr<CaptureBuffer> capture;

 private:
  std::thread writer_;
};

}  // namespace sound
