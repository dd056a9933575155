#pragma once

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
  void Measure() override { meter_.GetSpectrum(); }
  void NewDrive() override;

 private:
  void SynthFrame();

  Output& output_;
  SpectrumMeter meter_;

  // Under the writer's lock.
  RandomSynthesizer synthesizer_;
  std::vector<Frame> iOutputData_;
  bool frame_ready_ = false;
  bool NewDriveTable_ = false;
};

}  // namespace dravek
