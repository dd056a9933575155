#include "engine/random_mode.h"

#include "library/engine_side.h"

namespace dravek {
namespace {

constexpr std::size_t kBlockBytes = 4096;

}  // namespace

DeviceLayout RandomMode::Layout(std::size_t blocks) {
  return BlockLayout(kRandomRate, blocks, kBlockBytes, 2 * blocks * kBlockBytes);
}

RandomMode::RandomMode(const ModeContext& context, std::size_t fft_size, int seed)
    : output_(context.output),
      meter_(context, fft_size),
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
  if (free_frames >= fft_size && output_.Append(iOutputData_)) frame_ready_ = false;
}

void RandomMode::NewDrive() {
  LineTable new_adj_buffer{};
  brantle::getAdjBuffer(new_adj_buffer.data(), new_adj_buffer.size());
  const auto lock = output_.Lock();
  synthesizer_.SetDriveTable(new_adj_buffer);
  NewDriveTable_ = true;
}

void RandomMode::SynthFrame() {
  synthesizer_.SynthRandomFrame(iOutputData_, {.OutClip = Stats(brantle::OutClip),
                                               .KurtTarget = Stats(brantle::KurtTarget),
                                               .KurtFreq = Stats(brantle::KurtFreq)});
  frame_ready_ = true;
  NewDriveTable_ = false;
}

}  // namespace dravek
