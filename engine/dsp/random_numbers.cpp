/*
 * Draws repeatable random numbers from a ring of 55 integers, each draw replacing the oldest
 * entry, and scales them to ranges and phases.
 */
#include "engine/dsp/random_numbers.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace dravek {
namespace {

constexpr int kModulus = 1'000'000'000;
constexpr long kSeedOffset = 161'803'398;
constexpr int kScatterStride = 21;
constexpr int kWarmUpPasses = 4;

// With both operands in 0 to kModulus - 1 the result stays there too: 3 - 5 gives 999,999,998.
int Subtract(int a, int b) { return a < b ? a - b + kModulus : a - b; }

}  // namespace

RandomNumbers::RandomNumbers(int seed) {
  int previous = static_cast<int>(std::labs(kSeedOffset - std::labs(seed)) % kModulus);
  int value = 1;
  table_.back() = previous;
  for (int i = 1; i < kLongLag; ++i) {
    // 21 and 55 share no factor, so i from 1 to 54 fills slots 0 to 53 once each. The last slot
    // already holds the seed's value.
    table_[kScatterStride * i % kLongLag - 1] = value;
    previous = std::exchange(value, Subtract(previous, value));
  }
  for (int i = 0; i < kWarmUpPasses * kLongLag; ++i) SubtractiveRandom();
}

double RandomNumbers::SubtractiveRandom() {
  int& entry = table_[next_];
  // The entry replaced is 55 draws old, the one subtracted 24.
  entry = Subtract(entry, table_[(next_ + kLongLag - kShortLag) % kLongLag]);
  next_ = (next_ + 1) % kLongLag;
  return entry * (1.0 / kModulus);
}

float RandomNumbers::UniformNonZero(float low, float high) {
  // Zero enters the loop. The bounds must not both be 0, or it never ends.
  float value = 0;
  while (value == 0) value = SubtractiveRandom() * (high - low) + low;
  return value;
}

void RandomNumbers::RandomPhases(std::span<float> cosines, std::span<float> sines) {
  for (std::size_t i = 0; i < cosines.size(); ++i) {
    const float angle = UniformNonZero(0, 2 * std::numbers::pi_v<float>);
    cosines[i] = std::cos(angle);
    sines[i] = std::sin(angle);
  }
}

}  // namespace dravek
