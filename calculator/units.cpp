/*
 * Converts between the numbers held in English units and the text of boxes and grid cells, with
 * one table of limits, patterns and factors serving both directions. A box entry is limited as
 * typed, converted, then formatted and read back, so that the value kept is the value shown. Grid
 * cells skip that last round trip.
 */
#include "calculator/units.h"

#include <algorithm>
#include <cmath>

#include "platform/text/numbers.h"

namespace tansolv {
namespace {

struct Notation {
  double limit;  ///< On the number as typed, in either system.
  const char* english_pattern;
  // A factor of 1 also marks a quantity without a metric form, which ShownValue then shows in its
  // English pattern.
  double to_metric = 1;
  double from_metric = 1;
};

constexpr char kMetricPattern[] = "0.00";
constexpr double kDensityLimit = 1000;

constexpr Notation NotationOf(Quantity quantity) {
  switch (quantity) {
    case Quantity::kAcceleration: return {1000, "0.00"};
    case Quantity::kVelocity: return {1000, "0.0", 0.0254, 39.3701};
    case Quantity::kDisplacement: return {100, "0.000", 25.4, 0.0393701};
    default: return {20000, "0.00"};
  }
}

// The limit comes before any conversion: a metric velocity of 2000 is cut to 1000 and only then
// becomes 39370.1.
double Magnitude(std::string_view typed, Quantity quantity) {
  return std::min(std::abs(text::LeadingNumber(typed)), NotationOf(quantity).limit);
}

}  // namespace

std::string ShownValue(Quantity quantity, float value, Units units) {
  const Notation notation = NotationOf(quantity);
  if (units == Units::kEnglish || notation.to_metric == 1) {
    return text::Format(value, notation.english_pattern);
  }
  return text::Format(value * notation.to_metric, kMetricPattern);
}

std::optional<float> EnteredValue(Quantity quantity, std::string_view typed, Units units) {
  const double factor = units == Units::kMetric ? NotationOf(quantity).from_metric : 1;
  const auto exact = static_cast<float>(Magnitude(typed, quantity) * factor);
  // A metric displacement of 1 gives 0.0393701 and is kept as 0.039; one of 0.01 rounds to zero
  // and yields nothing.
  const double rounded = text::LeadingNumber(ShownValue(quantity, exact, Units::kEnglish));
  if (rounded == 0) return std::nullopt;
  return static_cast<float>(rounded);
}

std::string ShownFrequency(float hertz) {
  return ShownValue(Quantity::kFrequency, hertz, Units::kEnglish);
}

std::string ShownDensity(float density) { return text::Format(density, "0.000000"); }

float EnteredFrequency(std::string_view typed) {
  return static_cast<float>(Magnitude(typed, Quantity::kFrequency));
}

// A density beyond the limit is replaced by the limit's text, which has no sign.
float EnteredDensity(std::string_view typed) {
  const double density = text::LeadingNumber(typed);
  return static_cast<float>(std::abs(density) > kDensityLimit ? kDensityLimit : density);
}

}  // namespace tansolv
