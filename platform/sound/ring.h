#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "platform/sound/pcm.h"

namespace sound {

/// Frames addressed by their position in an endless stream.
class Ring {
 public:
  static bool IsValidSize(std::size_t bytes) { return bytes > 0 && bytes % kFrameBytes == 0; }
  static Frames FrameAt(std::size_t offset) { return static_cast<Frames>(offset / kFrameBytes); }

  explicit Ring(std::size_t bytes) : frames_(bytes / kFrameBytes) {}

  Frames Size() const { return std::ssize(frames_); }
  std::size_t Bytes() const { return frames_.size() * kFrameBytes; }
  std::size_t OffsetOf(Frames position) const { return position % Size() * kFrameBytes; }

  /// The first position from `from` on that lies at `offset`.
  Frames NextVisit(std::size_t offset, Frames from) const {
    return from + (FrameAt(offset) + Size() - from % Size()) % Size();
  }

  /// Whether `count` frames, each `stride` after the last, start at `offset` and take at most a
  /// lap.
  bool Fits(std::size_t offset, std::size_t count, std::size_t stride = 1) const {
    return offset < Bytes() && offset % kFrameBytes == 0 && stride > 0 &&
           count <= frames_.size() / stride;
  }

  Frame& operator[](Frames position) { return frames_[position % Size()]; }

  /// The frames from `position` up to the wrap.
  std::span<Frame> From(Frames position) { return std::span(frames_).subspan(position % Size()); }

  void Silence(Frames from, Frames to) {
    for (Frames at = std::max(from, to - Size()); at < to; ++at) (*this)[at] = {};
  }

 private:
  std::vector<Frame> frames_;
};

}  // namespace sound
