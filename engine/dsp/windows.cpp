#include "engine/dsp/windows.h"

#include <array>
#include <cmath>
#include <numbers>

namespace dravek {

void CosineSumWindow(std::span<float> window, std::span<const float> coefficients) {
  const std::size_t length = window.size();
  for (std::size_t i = 0; i <= length / 2; ++i) {
    const double angle = 2 * std::numbers::pi * i / length;
    double sum = coefficients[0];
    for (std::size_t k = 1; k < coefficients.size(); ++k) {
      sum += coefficients[k] * std::cos(k * angle);
    }
    window[i] = window[(length - i) % length] = sum;
  }
}

void MakeInputWindow(std::span<float> window) {
  static constexpr std::array kNuttall = {0.4243801f, -0.4973406f, 0.0782793f};
  CosineSumWindow(window, kNuttall);
}

void MakeOutputWindow(std::span<float> window) {
  for (std::size_t i = 0; i < window.size(); ++i) {
    window[i] = std::sin(std::numbers::pi * i / window.size());
  }
}

}  // namespace dravek
