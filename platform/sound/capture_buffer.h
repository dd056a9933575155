#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/sound/device.h"

namespace sound {

struct CaptureSettings {
  std::string device{kDefaultDevice};
  int rate = 0;  ///< Frames per second.
  std::size_t bytes = 0;
};

struct CaptureCursors {
  /// Where the sound reaching the input now will be stored. Moves smoothly while input arrives, and
  /// comes to rest within a fraction of a second when it does not.
  std::size_t capture = 0;
  /// The end of what has arrived and can be read. Never ahead of `capture`.
  std::size_t read = 0;
  /// `read` without the wrap. It moves only when the device really delivers input.
  std::uint64_t captured = 0;
  /// Where the latest stretch lost in an overrun ends, counted like `captured`; 0 if none was.
  std::uint64_t lost_until = 0;
};

/// A ring that the device fills round and round. Any thread may call anything. Nothing waits, and
/// reading the ring or the cursors allocates nothing.
///
/// Input lost in an overrun is stored as silence, so the cursors keep real time and stay in step
/// with a play buffer's.
class CaptureBuffer {
 public:
  virtual ~CaptureBuffer() = default;

  virtual std::size_t Size() const = 0;

  /// Goes on from where the cursors stand. False when the device is lost.
  [[nodiscard]] virtual bool Start() = 0;
  virtual void Stop() = 0;

  /// Fetches what the device holds first, so `read` is as fresh as it can be.
  virtual CaptureCursors Cursors() = 0;

  /// Copies frames from `offset` on, wrapping: every `stride`-th of `frames.size() * stride`, the
  /// first included. False when those do not fit the ring or the device is lost.
  [[nodiscard]] virtual bool Read(std::size_t offset, std::span<Frame> frames,
                                  std::size_t stride = 1) = 0;

  /// Why the device is lost; empty while it is not. `Start` tries it again.
  virtual std::string Failure() = 0;
};

/// The ring starts silent and stopped, with its cursors at 0.
Opened<CaptureBuffer> OpenCaptureBuffer(const CaptureSettings& settings);

}  // namespace sound
