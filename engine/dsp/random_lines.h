#pragma once

#include <array>

namespace dravek {

inline constexpr int kRandomRate = 8000;

/// One value for each spectral line that the random modes drive and measure.
using LineTable = std::array<float, 1036>;

/// The kurtosis of Gaussian noise. As a target it switches kurtosis control off.
inline constexpr float kGaussianKurtosis = 3;

}  // namespace dravek
