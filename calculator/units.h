#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calculator/motion.h"

// Values are held in English units. Only what is typed and what is shown is ever metric.

namespace tansolv {

enum class Units { kEnglish, kMetric };

/// The text of a value box.
std::string ShownValue(Quantity quantity, float value, Units units);

/// The value that a typed text stands for: its magnitude, limited, and rounded as English units
/// would show it. Nothing when that is zero, from which no other quantity follows.
std::optional<float> EnteredValue(Quantity quantity, std::string_view typed, Units units);

/// The same for the cells of the grid, where zero empties a place and nothing is rounded.
std::string ShownFrequency(float hertz);
std::string ShownDensity(float density);
float EnteredFrequency(std::string_view typed);
float EnteredDensity(std::string_view typed);

}  // namespace tansolv
