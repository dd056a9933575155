#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sound/device.h"
#include "platform/sound/gain.h"

namespace sound {

struct PlaySettings {
  std::string device{kDefaultDevice};
  int rate = 0;  ///< Frames per second.
  std::size_t bytes = 0;
  /// An event is raised each time the byte at one of these offsets has been heard.
  std::vector<std::size_t> event_offsets;
  /// Null leaves the samples as they are.
  std::shared_ptr<const OutputGain> gain;
};

enum class PlayMode { kOnce, kLooping };

struct PlayCursors {
  /// The byte being heard now.
  std::size_t play = 0;
  /// The first byte that can still be changed. Those from `play` up to it are with the device.
  std::size_t write = 0;
  /// `play` without the wrap: bytes heard since `Play`. A writer that counts its own bytes can tell
  /// by it that it has been overtaken, and go on at `write` instead of sitting out a lap.
  std::uint64_t played = 0;
};

enum class PlayEvent {
  kPosition,     ///< One or more of the event offsets were passed.
  kFailed,       ///< The device is lost and playing has ended; `Failure` says why.
  kInterrupted,  ///< `Interrupt` was called.
};

/// A ring of frames that the device plays. Any thread may call anything. Only `WaitForEvent` waits,
/// and writing, reading the cursors and waiting allocate nothing.
///
/// A frame is played once and then reads as silence: a writer that falls behind causes a gap, never
/// a repeat. The cursor keeps real time through any gap, and so stays in step with a capture
/// buffer's.
class PlayBuffer {
 public:
  virtual ~PlayBuffer() = default;

  virtual std::size_t Size() const = 0;

  /// Stores frames from `offset` on, wrapping, to be heard when the cursor next gets there. Frames
  /// that fall between the two cursors are too late and are dropped. False, with nothing stored,
  /// when they do not fit the ring or the device is lost.
  [[nodiscard]] virtual bool Write(std::size_t offset, std::span<const Frame> frames) = 0;

  /// Silences the whole ring.
  virtual void Clear() = 0;

  /// Plays from byte 0, with what the ring holds as the first lap; if it was playing, it stops
  /// first. `kOnce` stops by itself when the last frame has been heard. The cursor may rest at 0
  /// for a moment while the device starts. False when the device is lost.
  [[nodiscard]] virtual bool Play(PlayMode mode) = 0;

  /// Silent at once: drops what the device has queued, and any event not yet taken.
  virtual void Stop() = 0;

  virtual bool Playing() = 0;

  /// All 0 while stopped. They move smoothly, however coarsely the device reports its progress.
  virtual PlayCursors Cursors() = 0;

  /// Sleeps until something happens, also while stopped. For one thread at a time. After
  /// `kPosition` the play cursor is beyond the offset. `kFailed` comes once per loss.
  virtual PlayEvent WaitForEvent() = 0;

  /// Makes this and every later `WaitForEvent` return `kInterrupted`.
  virtual void Interrupt() = 0;

  /// How often the device has run dry since `Play`, skipping frames that were due.
  virtual int Underruns() = 0;

  /// Why the device is lost; empty while it is not. `Play` tries it again.
  virtual std::string Failure() = 0;
};

/// The ring starts silent and stopped.
Opened<PlayBuffer> OpenPlayBuffer(const PlaySettings& settings);

}  // namespace sound
