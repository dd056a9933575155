/*
 * Builds the tick lists of the logarithmic axes from a few steps per decade, and picks out those
 * within a range. AxisListsOf fills six lists with common limits, then replaces three of them for
 * random or sine tests. Ticks returns a view into the list it is given, so that list must outlive
 * the view unchanged. Its searches rely on ascending order.
 */
#include "operator/graphs/axis_lists.h"

#include <algorithm>
#include <array>

namespace quorvel {
namespace {

constexpr std::array<double, 9> kGridSteps = {1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<double, 4> kDotSteps = {1.5, 2.5, 3.5, 4.5};
constexpr std::array<double, 3> kLabelSteps = {1, 2, 5};

/// The steps in every decade from that of `first`, which is a power of ten, up to `last`.
std::vector<double> Series(std::span<const double> steps, double first, double last) {
  std::vector<double> series;
  // Counting in tenths makes 0.3 the same number as a typed one.
  for (double tenths = first * 10;; tenths *= 10) {
    for (const double step : steps) {
      const double value = step * tenths / 10;
      // Ending at the first value that is too large needs steps in ascending order.
      if (value > last) return series;
      series.push_back(value);
    }
  }
}

}  // namespace

AxisLists AxisListsOf(TestKind kind) {
  AxisLists lists{Series(kGridSteps, 1, 20000),  Series(kDotSteps, 1, 25000),
                  Series(kLabelSteps, 1, 20000), Series(kGridSteps, 0.1, 2e7),
                  Series(kDotSteps, 0.1, 2.5e7), Series(kLabelSteps, 0.1, 2e7)};
  if (kind == TestKind::kRandom) {
    lists.frequency_grid = Series(kGridSteps, 1, 6000);
    lists.frequency_dots = Series(kDotSteps, 1, 15000);
    lists.frequency_labels = Series(kLabelSteps, 1, 2000);
    // The series ends at 2000 and would go on at 5000, so 2500 keeps the list ascending.
    lists.frequency_labels.push_back(2500);
  } else if (kind == TestKind::kSine) {
    lists.level_grid = Series(kGridSteps, 0.1, 20000);
    lists.level_dots = Series(kDotSteps, 0.1, 25000);
    lists.level_labels = Series(kLabelSteps, 0.1, 50000);
  }
  return lists;
}

std::span<const double> Ticks(std::span<const double> list, double from, double to, AxisEnd end) {
  const auto first = std::ranges::upper_bound(list, from);
  if (first == list.end()) return {};
  // From 20 to 30 in a 1, 2, 5 list, the search starts after 50, so 50 alone is returned.
  return {first, end == AxisEnd::kIncluded ? std::upper_bound(first + 1, list.end(), to)
                                           : std::lower_bound(first + 1, list.end(), to)};
}

}  // namespace quorvel
