#pragma once

#include <vector>

#include "engine/dsp/fft.h"
#include "library/codes.h"

namespace dravek {

/// The shock requests that only compute, from one shared view into another. They need no device.
class ShockTransforms {
 public:
  explicit ShockTransforms(std::size_t fft_size) : series_(fft_size), spectrum_(fft_size) {}

  /// False, with nothing done, for any other request.
  bool Serve(brantle::EngineRequest request);

 private:
  std::vector<float> series_;
  std::vector<Complex> spectrum_;
};

}  // namespace dravek
