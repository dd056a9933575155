#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "engine/device/layout.h"
#include "platform/sound/play_buffer.h"

namespace dravek {

/// The play ring and the place up to which it has been written.
class Output {
 public:
  /// Throws `DeviceError`.
  Output(const std::string& device, const DeviceLayout& layout,
         std::shared_ptr<const sound::OutputGain> gain);

  // For the primary thread, without the writer's lock.

  /// Plays the ring round and round, with a first lap of silence. Throws `DeviceError`.
  void StartOutput();

  /// Silent at once. Returns when the writer is idle.
  void StopOutput();

  /// Bytes heard since `StartOutput`, the first lap of silence included. Any thread.
  std::uint64_t PlayedBytes() { return buffer_->Cursors().played; }

  /// Plays these frames once, and silence for the rest of the ring. On failure nothing is played.
  [[nodiscard]] bool PlayOnce(std::span<const sound::Frame> frames);

  /// Throws `DeviceError` when the device has been lost since `StartOutput`.
  void CheckDevice();

  /// The writer's lock, which guards the write position and whatever a mode shares with its writer.
  [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(writer_lock_); }

  // For the writer, under its lock.

  /// How much has been played since it was written. 0 unless the output has been started.
  std::size_t FreeBytes();

  /// Queues frames, at most `FreeBytes` of them, behind those written before.
  bool Append(std::span<const sound::Frame> frames);

  /// Where the next `Append` goes, counted like `PlayedBytes`.
  std::uint64_t WrittenBytes() const { return written_; }
  /// How far the device has taken the ring, counted like `PlayedBytes`. What was appended below
  /// this may have come too late to be played.
  std::uint64_t SentBytes();
  /// Times the device has run dry since `StartOutput`; it then skips what was due meanwhile.
  int Underruns() { return buffer_->Underruns(); }

  bool Playing() { return buffer_->Playing(); }
  std::size_t PlayCursor() { return buffer_->Cursors().play; }

  /// Whether the last `PlayOnce` was ended by a stop or by the loss of the device.
  bool CutShort() { return stopped_ || !buffer_->Failure().empty(); }
  /// Whether the device has run dry since then, so that some of the frames were never played.
  bool HadGap() { return buffer_->Underruns() > 0; }

 private:
  friend class NotificationThread;

  [[noreturn]] void Fail();
  std::uint64_t SentBy(const sound::PlayCursors& cursors) const;

  std::unique_ptr<sound::PlayBuffer> buffer_;
  std::mutex writer_lock_;
  std::atomic<bool> stopped_ = true;
  bool looping_ = false;
  /// The write position without the wrap, counted like `sound::PlayCursors::played`.
  std::uint64_t written_ = 0;
};

/// Runs `writer`, under the writer's lock, at each position event for as long as it exists.
class NotificationThread {
 public:
  NotificationThread(Output& output, std::function<void()> writer);
  ~NotificationThread();

 private:
  Output& output_;
  std::jthread thread_;
};

}  // namespace dravek
