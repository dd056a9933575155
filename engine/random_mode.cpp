#include "engine/random_mode.h"

#include "library/engine_side.h"

namespace dravek {
namespace {

constexpr std::size_t kBlockBytes = 4096;

/// Frames remembered: the ring holds less than two, and the block measured reaches one further
/// back.
constexpr std::size_t kFramesKept = 8;

/// What may lie between the output heard and the input read, beyond the capture ring's own lag: a
/// converter's filters, and the leads.
constexpr std::size_t kPathFrames = std::size_t{kRandomRate} / 50;

}  // namespace

DeviceLayout RandomMode::Layout(std::size_t blocks) {
  return BlockLayout(kRandomRate, blocks, kBlockBytes, 2 * blocks * kBlockBytes);
}

RandomMode::RandomMode(const ModeContext& context, std::size_t fft_size, int seed)
    : input_(context.input),
      output_(context.output),
      meter_(context, fft_size),
      fft_size_(fft_size),
      synthesizer_(fft_size, seed),
      iOutputData_(fft_size) {}

void RandomMode::StuffOutput() {
  const std::size_t fft_size = iOutputData_.size();
  const std::size_t free_frames = output_.FreeBytes() / sound::kFrameBytes;

  // While there is time to make it again, a waiting frame gives way to a new drive table.
  if (frame_ready_ && NewDriveTable_ && free_frames < 7 * fft_size / 8) {
    synthesizer_.UndoFrame();
    frame_ready_ = false;
  }
  if (!frame_ready_) SynthFrame();
  if (free_frames < fft_size) return;

  const std::uint64_t at = output_.WrittenBytes();
  if (!output_.Append(iOutputData_)) return;
  frame_ready_ = false;
  // A restarted output counts from 0 again.
  if (!queued_.empty() && queued_.back().heard_from >= at) queued_.clear();
  queued_.push_back({at, frame_number_});
  if (queued_.size() > kFramesKept) queued_.pop_front();
}

void RandomMode::NewDrive() {
  LineTable new_adj_buffer{};
  brantle::getAdjBuffer(new_adj_buffer.data(), new_adj_buffer.size());
  const float number = Stats(brantle::DriveNumber);
  const auto lock = output_.Lock();
  synthesizer_.SetDriveTable(new_adj_buffer);
  table_number_ = number;
  NewDriveTable_ = true;
}

// The block read ends with the input that has arrived, which is the output heard a little before
// now: by the lag of the capture behind the sound, and by the path from the output to the input.
void RandomMode::Measure() {
  const sound::CaptureCursors capture = input_.Cursors();
  const std::size_t lag = (capture.capture + input_.Size() - capture.read) % input_.Size();
  const std::uint64_t behind = lag + (fft_size_ + kPathFrames) * sound::kFrameBytes;
  const std::uint64_t played = output_.PlayedBytes();
  meter_.GetSpectrum();
  Stats(brantle::MeasuredDrive) = played > behind ? DriveHeardAt(played - behind) : 0;
}

// A frame's first half still carries the end of the frame before, which the synthesis overlaps.
float RandomMode::DriveHeardAt(std::uint64_t byte) {
  const std::uint64_t half_frame = fft_size_ / 2 * sound::kFrameBytes;
  const auto lock = output_.Lock();
  float number = 0;
  float before = 0;
  for (const QueuedFrame& frame : queued_) {
    if (frame.heard_from > byte) break;
    number = byte < frame.heard_from + half_frame ? before : frame.drive_number;
    before = frame.drive_number;
  }
  return number;
}

void RandomMode::SynthFrame() {
  synthesizer_.SynthRandomFrame(iOutputData_, {.OutClip = Stats(brantle::OutClip),
                                               .KurtTarget = Stats(brantle::KurtTarget),
                                               .KurtFreq = Stats(brantle::KurtFreq)});
  frame_ready_ = true;
  NewDriveTable_ = false;
  frame_number_ = table_number_;
}

}  // namespace dravek
