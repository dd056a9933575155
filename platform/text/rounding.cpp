/*
 * Narrows a double by clamping it to the range of the result, after rounding to a whole number
 * where the result is an integer.
 */
#include "platform/text/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace text {
namespace {

template <class Result>
Result Saturate(double number) {
  using Limits = std::numeric_limits<Result>;
  if (std::isnan(number)) return 0;
  // Casting a number out of range is undefined, so the clamp must come first: 40000 becomes 32767
  // as an int16_t.
  return static_cast<Result>(std::clamp<double>(number, Limits::lowest(), Limits::max()));
}

}  // namespace

int16_t ToInt16(double number) { return Saturate<int16_t>(std::nearbyint(number)); }
int32_t ToInt32(double number) { return Saturate<int32_t>(std::nearbyint(number)); }
float ToSingle(double number) { return Saturate<float>(number); }

}  // namespace text
