#pragma once

#include <cstdint>

namespace text {

// A number beyond the range of the result becomes the nearest end of that range, and nan becomes 0.

/// The nearest integer; a half goes to the even one.
int16_t ToInt16(double number);
int32_t ToInt32(double number);

float ToSingle(double number);

}  // namespace text
