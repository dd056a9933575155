#pragma once

#include <span>

namespace dravek {

/// The periodic window w[i] = Σ c[k] · cos(2π·k·i / N).
void CosineSumWindow(std::span<float> window, std::span<const float> coefficients);

/// The analysis window: Nuttall's three-term window of lowest sidelobes.
void MakeInputWindow(std::span<float> window);

/// The synthesis window: the square root of a Hann window, so that the powers of blocks which
/// overlap by half add up to a constant.
void MakeOutputWindow(std::span<float> window);

}  // namespace dravek
