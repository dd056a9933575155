/*
 * Feeds a play ring either in an endless loop, topped up by a writer on its own thread, or once
 * from a given run of frames. Positions are running byte totals that wrap only when the ring is
 * addressed. The writer's thread holds the lock while it works, so taking that lock in StopOutput
 * waits until it is idle.
 */
#include "engine/device/output.h"

#include <algorithm>

namespace dravek {

Output::Output(const std::string& device, const DeviceLayout& layout,
               std::shared_ptr<const sound::OutputGain> gain) {
  auto [buffer, failure] = sound::OpenPlayBuffer(
      {device, layout.rate, layout.play_bytes, layout.event_offsets, std::move(gain)});
  if (!buffer) throw DeviceError(failure);
  buffer_ = std::move(buffer);
}

void Output::StartOutput() {
  // Must precede the lock, which StopOutput takes itself and which cannot be taken twice.
  StopOutput();
  const auto lock = Lock();
  buffer_->Clear();
  if (!buffer_->Play(sound::PlayMode::kLooping)) Fail();
  // The silent lap counts as written, so FreeBytes starts at 0 and grows as that lap is played.
  written_ = buffer_->Size();
  looping_ = true;
}

void Output::StopOutput() {
  stopped_ = true;
  buffer_->Stop();  // Before the lock: silence must not wait for the writer.
  const auto lock = Lock();
  looping_ = false;
}

bool Output::PlayOnce(std::span<const sound::Frame> frames) {
  StopOutput();
  buffer_->Clear();
  // A device that was lost takes no frames until it has played again.
  if (!buffer_->Failure().empty() && buffer_->Play(sound::PlayMode::kOnce)) buffer_->Stop();
  stopped_ = false;
  return buffer_->Write(0, frames) && buffer_->Play(sound::PlayMode::kOnce);
}

void Output::CheckDevice() {
  if (looping_ && !buffer_->Failure().empty()) Fail();
}

std::size_t Output::FreeBytes() {
  const sound::PlayCursors cursors = buffer_->Cursors();
  if (!looping_ || !buffer_->Playing()) return 0;

  // A writer that has been overtaken goes on at once, instead of leaving a whole lap silent.
  const std::size_t size = buffer_->Size();
  written_ = std::max(written_, SentBy(cursors));
  // With a ring of 1000, 1000 written and 300 played, 300 bytes are free.
  return size - (written_ - cursors.played);
}

std::uint64_t Output::SentBytes() { return SentBy(buffer_->Cursors()); }

std::uint64_t Output::SentBy(const sound::PlayCursors& cursors) const {
  const std::size_t size = buffer_->Size();
  // The distance between the cursors may cross the ring's end: with size 1000, play 900 and write
  // 100, it is 200.
  return cursors.played + (cursors.write + size - cursors.play) % size;
}

bool Output::Append(std::span<const sound::Frame> frames) {
  if (!buffer_->Write(written_ % buffer_->Size(), frames)) return false;
  written_ += frames.size_bytes();
  return true;
}

void Output::Fail() { throw DeviceError("The sound output is lost. " + buffer_->Failure()); }

NotificationThread::NotificationThread(Output& output, std::function<void()> writer)
    : output_(output), thread_([&output, writer = std::move(writer)] {
        sound::RaiseThreadPriority();
        while (output.buffer_->WaitForEvent() != sound::PlayEvent::kInterrupted) {
          const auto lock = output.Lock();
          writer();
        }
      }) {}

NotificationThread::~NotificationThread() {
  // The interrupt ends the wait loop, and thread_ is joined as the members are destroyed. The
  // caller must not hold the writer's lock here.
  output_.StopOutput();
  output_.buffer_->Interrupt();
}

}  // namespace dravek
