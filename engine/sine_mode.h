#pragma once

#include <vector>

#include "engine/dsp/sine_oscillator.h"
#include "engine/meters.h"
#include "engine/mode.h"

namespace dravek {

/// Keeps as many blocks of sine ahead of the play cursor as `SineLead` asks for.
class SineMode : public Mode {
 public:
  static DeviceLayout Layout();

  explicit SineMode(const ModeContext& context);

  void StuffOutput() override;
  void Measure() override { meter_.MeasureSine(); }

 private:
  Output& output_;
  SineMeter meter_;

  // Under the writer's lock.
  SineOscillator oscillator_;
  std::vector<Frame> iOutputData_;
};

}  // namespace dravek
