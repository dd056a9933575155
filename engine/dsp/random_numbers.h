#pragma once

#include <array>
#include <span>

namespace dravek {

/// Knuth's subtractive generator. The same seed gives the same sequence.
class RandomNumbers {
 public:
  explicit RandomNumbers(int seed);

  /// Uniform in [0, 1).
  double SubtractiveRandom();

  /// Uniform between the bounds, and never exactly 0.
  float UniformNonZero(float low, float high);

  /// The cosines and sines of as many uniform angles as the tables hold.
  void RandomPhases(std::span<float> cosines, std::span<float> sines);

 private:
  static constexpr int kLongLag = 55;
  static constexpr int kShortLag = 24;

  std::array<int, kLongLag> table_{};
  int next_ = 0;
};

}  // namespace dravek
