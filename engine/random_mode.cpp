#include "engine/random_mode.h"

#include <algorithm>
#include <limits>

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

/// What a block that heard no table whole, or a gap, reports.
constexpr float kNoDrive = 0;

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
  NoteUnderruns();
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
  // A frame written after the device had passed its start played with a hole in it.
  const bool late = output_.SentBytes() > at;
  queued_.push_back({at, output_.WrittenBytes(), late ? kNoDrive : frame_number_});
  if (queued_.size() > kFramesKept) queued_.pop_front();
}

// A device that ran dry skipped some of what was due since the last look, so nothing played since
// then is known to have been heard whole.
void RandomMode::NoteUnderruns() {
  const int underruns = output_.Underruns();
  if (underruns != underruns_) {
    for (QueuedFrame& frame : queued_) {
      if (frame.heard_until > looked_at_) frame.drive_number = kNoDrive;
    }
    underruns_ = underruns;
  }
  looked_at_ = output_.PlayedBytes();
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
// What has been played is taken first, and the block read last, so that a thread held up between
// them puts the block too early, which can only make the servo wait longer.
void RandomMode::Measure() {
  const std::uint64_t played = output_.PlayedBytes();
  const sound::CaptureCursors capture = input_.Cursors();
  const std::size_t lag = (capture.capture + input_.Size() - capture.read) % input_.Size();
  const std::uint64_t fallen_behind = NoteStalls(played, capture.captured);
  const std::uint64_t heard_until = lag + fallen_behind + kPathFrames * sound::kFrameBytes;
  const std::uint64_t behind = heard_until + fft_size_ * sound::kFrameBytes;
  meter_.GetSpectrum();
  // Input lost in an overrun reads as silence, which no table played. A stalled input holds what it
  // had while the output goes on, and the cursors then place that under the newest table.
  const std::uint64_t fresh_from = std::max(capture.lost_until, stalled_until_);
  const bool input_lost = capture.captured < fresh_from + fft_size_ * sound::kFrameBytes;
  Stats(brantle::MeasuredDrive) = played > behind && !input_lost
                                      ? DriveHeardThrough(played - behind, played - heard_until)
                                      : kNoDrive;
}

// Input and output run on one clock, so the output's lead on the input holds steady, give or take
// the device's periods. While the input stalls the lead grows: by what it has grown, the block read
// is older than the cursors say, and once it has grown by more than the periods explain, what the
// input held from before then is stale. The lead is then taken afresh. A restarted stream counts
// from 0 again. Returns how much older the block is.
std::uint64_t RandomMode::NoteStalls(std::uint64_t played, std::uint64_t captured) {
  constexpr std::int64_t kJitterBytes = 2 * kBlockBytes;
  const std::int64_t lead = static_cast<std::int64_t>(played) - static_cast<std::int64_t>(captured);
  const bool restarted = played < measured_played_ || captured < measured_captured_;
  measured_played_ = played;
  measured_captured_ = captured;
  if (restarted) {
    stalled_until_ = std::min(stalled_until_, captured);
    least_lead_ = lead;
  }
  if (lead > least_lead_ + kJitterBytes) {
    stalled_until_ = captured;
    least_lead_ = lead;
  }
  least_lead_ = std::min(least_lead_, lead);
  return static_cast<std::uint64_t>(lead - least_lead_);
}

// A frame's first half still carries the end of the frame before, which the synthesis overlaps.
// Any stretch of the span that no frame covers played silence.
float RandomMode::DriveHeardThrough(std::uint64_t from, std::uint64_t until) {
  const std::uint64_t half_frame = fft_size_ / 2 * sound::kFrameBytes;
  const auto overlaps = [&](std::uint64_t begin, std::uint64_t end) {
    return begin < until && end > from;
  };
  const auto lock = output_.Lock();
  NoteUnderruns();
  float lowest = std::numeric_limits<float>::max();
  std::uint64_t reached = 0;
  float before = kNoDrive;
  for (const QueuedFrame& frame : queued_) {
    if (frame.heard_from >= until) break;
    if (frame.heard_from > reached && overlaps(reached, frame.heard_from)) return kNoDrive;
    const std::uint64_t second_half = frame.heard_from + half_frame;
    if (overlaps(frame.heard_from, second_half)) {
      lowest = std::min({lowest, before, frame.drive_number});
    }
    if (overlaps(second_half, frame.heard_until)) lowest = std::min(lowest, frame.drive_number);
    before = frame.drive_number;
    reached = frame.heard_until;
  }
  return reached >= until ? lowest : kNoDrive;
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
