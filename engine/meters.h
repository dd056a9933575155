#pragma once

#include <vector>

#include "engine/dsp/random_analyzer.h"
#include "engine/dsp/sine_analyzer.h"
#include "engine/mode.h"

// The two kinds of measurement: from the latest input and the operator's settings to shared memory.

namespace dravek {

/// Leaves a power spectrum in the input-spectrum view, and the kurtosis in `Stats`.
class SpectrumMeter {
 public:
  SpectrumMeter(const ModeContext& context, std::size_t fft_size);
  void GetSpectrum();

 private:
  ModeContext context_;
  std::vector<Frame> gpInputData_;
  RandomAnalyzer analyzer_;
};

/// Leaves the amplitudes at the drive frequency in `Stats`: zeros when it cannot be measured.
class SineMeter {
 public:
  explicit SineMeter(const ModeContext& context);
  void MeasureSine();

 private:
  ModeContext context_;
  std::vector<Frame> gpInputData_;
  SineAnalyzer analyzer_;
};

}  // namespace dravek
