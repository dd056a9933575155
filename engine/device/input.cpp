/*
 * Keeps a capture ring running and turns its failures into DeviceError. The constructor only opens
 * the device; StartCapture must follow before there is input to read. CaptureStallCheck relies on
 * being called at intervals, as it compares the captured count with that of the previous call.
 */
#include "engine/device/input.h"

#include <utility>

namespace dravek {
namespace {

constexpr int kChecksToStall = 6;

}  // namespace

Input::Input(const std::string& device, const DeviceLayout& layout)
    : settings_{device, layout.rate, layout.capture_bytes} {
  Open();
}

void Input::StartCapture() {
  if (!buffer_->Start()) Fail();
}

void Input::StopCapture() {
  if (buffer_) buffer_->Stop();
}

void Input::ResetCapture() {
  buffer_.reset();  // A card can be open only once.
  Open();
  StartCapture();
  last_captured_ = 0;
  unchanged_checks_ = 0;
}

void Input::ReadLatest(std::span<sound::Frame> frames, std::size_t stride) {
  const std::size_t bytes = frames.size_bytes() * stride;
  // Adding the size first keeps the unsigned difference from wrapping: in a ring of 1000, a cursor
  // at 100 less 300 bytes gives 800.
  if (!buffer_->Read((Cursors().read + Size() - bytes) % Size(), frames, stride)) Fail();
}

void Input::CaptureStallCheck() {
  const std::uint64_t captured = Cursors().captured;
  if (!buffer_->Failure().empty()) Fail();
  unchanged_checks_ =
      std::exchange(last_captured_, captured) == captured ? unchanged_checks_ + 1 : 0;

  // The test for equality restarts just once per standstill; the count runs on to 12 unless the
  // device moves, which sets it to 0.
  if (unchanged_checks_ == kChecksToStall) {
    StopCapture();
    StartCapture();
  } else if (unchanged_checks_ >= 2 * kChecksToStall) {
    throw DeviceError("The sound input has stopped, and restarting it did not help.");
  }
}

void Input::Open() {
  auto [buffer, failure] = sound::OpenCaptureBuffer(settings_);
  if (!buffer) throw DeviceError(failure);
  buffer_ = std::move(buffer);
}

void Input::Fail() { throw DeviceError("The sound input is lost. " + buffer_->Failure()); }

}  // namespace dravek
