/*
 * Converts shock pulses between time series and spectrum, from one shared view to another. A
 * request for the output time series runs the inverse transform, and the others are looked up in a
 * table that pairs each request with its source and destination. Both directions share the two
 * member buffers, so calls on one object must not overlap.
 */
#include "engine/shock_transforms.h"

#include <algorithm>

#include "library/engine_side.h"

namespace dravek {
namespace {

using brantle::EngineRequest;

struct ForwardTransform {
  EngineRequest request;
  int32_t (*get_series)(void*, int32_t);
  int32_t (*update_spectrum)(const void*, int32_t);
};

// Each row reads a series and writes a spectrum, so another forward transform needs just a row
// here.
constexpr ForwardTransform kForwardTransforms[] = {
    {EngineRequest::GetTargetShockPulseSpectrum, brantle::getTargetShockPulseTimeSeries,
     brantle::updateTargetShockPulseSpectrum},
    {EngineRequest::ComputeOutputShockPulseSpectrum, brantle::getOutputShockPulseTimeSeries,
     brantle::updateOutputShockPulseSpectrum},
    {EngineRequest::ComputeReceivedShockPulseSpectrum1, brantle::getReceivedShockPulseTimeSeries1,
     brantle::updateReceivedShockPulseSpectrum1},
    {EngineRequest::ComputeReceivedShockPulseSpectrum2, brantle::getReceivedShockPulseTimeSeries2,
     brantle::updateReceivedShockPulseSpectrum2},
};

}  // namespace

bool ShockTransforms::Serve(EngineRequest request) {
  const std::span series(series_);
  const std::span spectrum(spectrum_);
  if (request == EngineRequest::ComputeOutputShockPulseTimeSeries) {
    brantle::getOutputShockPulseSpectrum(spectrum.data(), spectrum.size_bytes());
    SeriesOf(spectrum, series);
    brantle::updateOutputShockPulseTimeSeries(series.data(), series.size_bytes());
    return true;
  }

  const auto* transform =
      std::ranges::find(kForwardTransforms, request, &ForwardTransform::request);
  if (transform == std::end(kForwardTransforms)) return false;
  // The views take sizes in bytes, not elements: 1024 floats are passed as 4096.
  transform->get_series(series.data(), series.size_bytes());
  SpectrumOf(series, spectrum);
  transform->update_spectrum(spectrum.data(), spectrum.size_bytes());
  return true;
}

}  // namespace dravek
