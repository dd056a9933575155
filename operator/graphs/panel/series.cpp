/*
 * Looks values up in an ascending series by binary search, and strips rounding noise from computed
 * ones.
 */
#include "operator/graphs/panel/series.h"

#include <cmath>

#include "platform/text/rounding.h"

namespace quorvel {

int FirstAbove(Series series, double value) {
  // The value sought is narrowed like the elements, so one equal to an element as a single is
  // passed over.
  const auto found = std::ranges::upper_bound(series, text::ToSingle(value), {}, text::ToSingle);
  return static_cast<int>(found - series.begin());
}

int FirstAtLeast(Series series, double value) {
  const auto found = std::ranges::lower_bound(series, text::ToSingle(value), {}, text::ToSingle);
  return static_cast<int>(found - series.begin());
}

double Nearest(Series series, int index) {
  return series[std::clamp(index, 0, static_cast<int>(series.size()) - 1)];
}

double Tidied(double value) {
  constexpr double kMillionths = 1e6;
  // 0.1 + 0.2 comes back as 0.3.
  return std::round(value * kMillionths) / kMillionths;
}

}  // namespace quorvel
