/*
 * Turns the latest captured input into figures for the operator program. Each measurement copies
 * the settings from shared memory once, reads the newest frames into a buffer allocated at
 * construction, lets its analyzer do the arithmetic, and writes the results back to shared memory.
 * Both meters also put a short summary on the state line.
 */
#include "engine/meters.h"

#include "library/engine_side.h"

namespace dravek {
namespace {

InputSettings InputSettingsIn(const brantle::StatsCopy& stats) {
  return {{stats[brantle::Ch1Cal], stats[brantle::Ch2Cal]}, stats[brantle::DcSmooth]};
}

ChanMode ChanModeIn(const brantle::StatsCopy& stats) {
  return ChanMode{IntegerPart(stats[brantle::ChanMode])};
}

}  // namespace

SpectrumMeter::SpectrumMeter(const ModeContext& context, std::size_t fft_size)
    : context_(context), gpInputData_(fft_size), analyzer_(fft_size) {}

void SpectrumMeter::GetSpectrum() {
  // One copy serves the whole measurement, so a setting changed meanwhile cannot mix old and new
  // values in one result.
  const brantle::StatsCopy stats = brantle::FetchStats();
  context_.input.ReadLatest(gpInputData_);
  const auto& [inputSpectrum, kurtosis] = analyzer_.GetSpectrum(
      gpInputData_, {.input = InputSettingsIn(stats),
                     .spectrum = SpecChan{IntegerPart(stats[brantle::SpecChan])},
                     .control = ChanModeIn(stats),
                     .with_kurtosis = stats[brantle::KurtTarget] != kGaussianKurtosis});

  brantle::updateInputSpectrum(inputSpectrum.data(), inputSpectrum.size());
  // The analyzer is asked for kurtosis just when the target differs from the Gaussian value.
  // Without it, the two figures in Stats and the state line keep what they held.
  if (kurtosis) {
    const auto [channel1, channel2] = *kurtosis;
    Stats(brantle::KurtCh1) = channel1;
    Stats(brantle::KurtCh2) = channel2;
    context_.state.Set("tgt=%f k1= %f k2=%f", stats[brantle::KurtTarget], channel1, channel2);
  }
}

SineMeter::SineMeter(const ModeContext& context)
    : context_(context), gpInputData_(context.input.Size() / sound::kFrameBytes) {}

void SineMeter::MeasureSine() {
  const brantle::StatsCopy stats = brantle::FetchStats();
  SineMeasurement result;
  // With no usable block for this frequency, nothing is read, and the default result still goes
  // out below, replacing the figures of the last measurement. The buffer size is passed in because
  // first() needs dft_size to fit within it.
  if (const auto block = SineBlockFor(stats[brantle::SineFreq], gpInputData_.size())) {
    const auto frames = std::span(gpInputData_).first(block->dft_size);
    context_.input.ReadLatest(frames, block->stride);
    result = analyzer_.MeasureSine(frames, *block,
                                   {.input = InputSettingsIn(stats),
                                    .harmonics = {IntegerPart(stats[brantle::SineHarmCh1]),
                                                  IntegerPart(stats[brantle::SineHarmCh2])},
                                    .control = ChanModeIn(stats)});
  }

  const auto [channel1, channel2] = result.channels;
  Stats(brantle::SineMeasCh1) = channel1;
  Stats(brantle::SineMeasCh2) = channel2;
  Stats(brantle::SineMeasCtl) = result.control;
  context_.state.Set("%4.2f r1=%4.2f %4.2f r2=%4.2f", stats[brantle::SineDrvL], channel1,
                     stats[brantle::SineDrvR], channel2);
}

}  // namespace dravek
