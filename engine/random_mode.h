#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/dsp/random_synthesizer.h"
#include "engine/meters.h"
#include "engine/mode.h"

namespace dravek {

/// Keeps the play ring filled with random drive, a whole frame at a time.
class RandomMode : public Mode {
 public:
  static DeviceLayout Layout(std::size_t blocks);

  RandomMode(const ModeContext& context, std::size_t fft_size, int seed);

  void StuffOutput() override;
  /// Also tells, in `MeasuredDrive`, which drive table the block measured heard.
  void Measure() override;
  void NewDrive() override;

 private:
  /// A frame in the play ring, and the table it was made from.
  struct QueuedFrame {
    std::uint64_t heard_from = 0;  ///< Counted like `Output::PlayedBytes`.
    std::uint64_t heard_until = 0;
    float drive_number = 0;  ///< 0 when some of it did not play.
  };

  void SynthFrame();
  /// The number of the oldest table that played in that span of the output, or 0 when some of it
  /// played no table whole.
  float DriveHeardThrough(std::uint64_t from, std::uint64_t until);
  void NoteUnderruns();
  /// Notes when the input last fell behind the output, which a stalled input does.
  std::uint64_t NoteStalls(std::uint64_t played, std::uint64_t captured);

  Input& input_;
  Output& output_;
  SpectrumMeter meter_;
  const std::size_t fft_size_;

  // Under the writer's lock.
  RandomSynthesizer synthesizer_;
  std::vector<Frame> iOutputData_;
  bool frame_ready_ = false;
  bool NewDriveTable_ = false;
  float table_number_ = 0;  ///< Of the table that the synthesis uses.
  float frame_number_ = 0;  ///< Of the table that the waiting frame was made from.
  std::deque<QueuedFrame> queued_;
  int underruns_ = 0;
  std::uint64_t looked_at_ = 0;  ///< What had been played when the underruns were last counted.

  // Of the measurements.
  std::uint64_t measured_played_ = 0;    ///< What had been played at the last one.
  std::uint64_t measured_captured_ = 0;  ///< What had been captured then.
  std::uint64_t stalled_until_ = 0;  ///< Capture before this may have stalled. Counted likewise.
  std::int64_t least_lead_ = 0;      ///< Of what had been played over what had been captured.
};

}  // namespace dravek
