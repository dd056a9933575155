#pragma once

#include <span>
#include <vector>

#include "operator/common/test_program.h"

namespace quorvel {

/// Where the logarithmic axes have lines and labels, ascending. Levels are plotted values.
struct AxisLists {
  std::vector<double> frequency_grid;
  std::vector<double> frequency_dots;
  std::vector<double> frequency_labels;
  std::vector<double> level_grid;
  std::vector<double> level_dots;
  std::vector<double> level_labels;
};

AxisLists AxisListsOf(TestKind kind);

enum class AxisEnd { kExcluded, kIncluded };

/// The values of `list` above `from` and up to `to`. The first above `from` is among them even if
/// it lies beyond `to`.
std::span<const double> Ticks(std::span<const double> list, double from, double to, AxisEnd end);

}  // namespace quorvel
