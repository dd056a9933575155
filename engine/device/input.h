#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/device/layout.h"
#include "platform/sound/capture_buffer.h"

namespace dravek {

/// The capture ring. What returns nothing throws `DeviceError` when the input cannot be had: a
/// control loop must never run on old readings. For the primary thread, except where noted.
class Input {
 public:
  Input(const std::string& device, const DeviceLayout& layout);

  void StartCapture();
  void StopCapture();

  /// Closes the device and opens it again, with an empty ring.
  void ResetCapture();

  /// Fills `frames` with the most recent input: every `stride`-th of the latest
  /// `frames.size() * stride`, the first included.
  void ReadLatest(std::span<sound::Frame> frames, std::size_t stride = 1);

  /// Restarts a capture that has stood still for six checks in a row, and gives up when it then
  /// stands still for six more. Leave time between checks for a healthy device to move.
  void CaptureStallCheck();

  /// These three are for the notification thread too, as long as no reset is under way.
  std::size_t Size() const { return settings_.bytes; }
  sound::CaptureCursors Cursors() { return buffer_->Cursors(); }
  [[nodiscard]] bool Read(std::size_t offset, std::span<sound::Frame> frames) {
    return buffer_->Read(offset, frames);
  }

 private:
  void Open();
  [[noreturn]] void Fail();

  sound::CaptureSettings settings_;
  std::unique_ptr<sound::CaptureBuffer> buffer_;
  std::uint64_t last_captured_ = 0;
  int unchanged_checks_ = 0;
};

}  // namespace dravek
