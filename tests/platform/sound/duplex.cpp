/*
 * Plays a signal through a looping ring while capturing the input, for tests that compare the two.
 * Stream fills the whole play ring, starts it and leaves a thread to refill it at each block
 * event; Input copies the newest captured frames. Stream positions count up without end and are
 * reduced to a place in the ring only when written.
 */
#include "duplex.h"

#include <stdexcept>
#include <utility>

namespace sound {
namespace {

// One second more than Input is meant to return, which keeps the oldest frames it copies clear of
// where new ones are stored.
constexpr int kCaptureSeconds = 4;

template <typename Device>
std::unique_ptr<Device> Must(Opened<Device> opened) {
  if (!opened.device) throw std::runtime_error(opened.failure);
  return std::move(opened.device);
}

}  // namespace

// The low 16 bits go left and the rest, plus one, goes right: position 40000 becomes {-25536, 1}.
Frame Numbered(std::int64_t position) {
  return {static_cast<std::int16_t>(position), static_cast<std::int16_t>((position >> 16) + 1)};
}

// Undoes Numbered for positions from 0 to 2147418111, where right stays between 1 and 32767. A
// silent frame gives -65536, which is no position.
std::int64_t NumberOf(Frame frame) {
  return (frame.right - 1) * 65536 + static_cast<std::uint16_t>(frame.left);
}

Duplex::Duplex(int frames_per_second) : rate(frames_per_second), block(rate / 40) {
  PlaySettings settings{.rate = rate, .bytes = RingFrames() * kFrameBytes, .gain = gain};
  // The last byte of each block: without the -1 the final event would lie just past the end of the
  // ring.
  for (int i = 1; i <= kBlocks; ++i) settings.event_offsets.push_back(i * block * kFrameBytes - 1);
  play = Must(OpenPlayBuffer(settings));
  capture = Must(OpenCaptureBuffer({.rate = rate, .bytes = kCaptureSeconds * rate * kFrameBytes}));
  if (!capture->Start()) throw std::runtime_error(capture->Failure());
}

Duplex::~Duplex() { StopWriting(); }

bool Duplex::Write(const Signal& signal, std::int64_t from, std::int64_t to) {
  std::vector<Frame> frames;
  for (std::int64_t at = from; at < to; ++at) frames.push_back(signal(at));
  return play->Write(from % RingFrames() * kFrameBytes, frames);
}

// A lead above kBlocks would overwrite frames not yet played. An earlier writer must be joined
// before this is called again, because assigning over a running std::thread ends the program.
void Duplex::Stream(Signal signal, int lead) {
  if (!Write(signal, 0, RingFrames()) || !play->Play(PlayMode::kLooping)) {
    throw std::runtime_error(play->Failure());
  }
  writer_ = std::thread([this, lead, signal = std::move(signal)] {
    RaiseThreadPriority();
    std::int64_t written = RingFrames();
    while (play->WaitForEvent() == PlayEvent::kPosition) {
      const std::int64_t played = Played();
      const std::int64_t wanted = played + lead * block;
      // At 44100 a block is 1102 frames and the full ring 22040, so with a lead of 8 the first
      // refill waits until more than 13224 are played. A late thread skips what has already gone
      // by, and a failed write leaves the mark in place for the next event.
      if (wanted > written && Write(signal, std::max(written, played), wanted)) written = wanted;
    }
  });
}

void Duplex::StopWriting() {
  play->Interrupt();
  // The thread uses this object and its play buffer, so it must have ended before they go.
  if (writer_.joinable()) writer_.join();
}

std::vector<Frame> Duplex::Input(double seconds, std::size_t stride) const {
  std::vector<Frame> frames(static_cast<std::size_t>(seconds * rate) / stride);
  const std::size_t bytes = frames.size() * stride * kFrameBytes;
  // Adding the ring's size first keeps the unsigned difference from wrapping when the cursor is
  // near the start. The span must not be longer than the ring.
  const std::size_t start = capture->Cursors().read + capture->Size() - bytes;
  if (!capture->Read(start % capture->Size(), frames, stride)) {
    throw std::runtime_error(capture->Failure());
  }
  return frames;
}

}  // namespace sound
