/*
 * Finds the break point under a press on the program graph by measuring, in plot coordinates, from
 * the press to the places where the curves have their points. Without a logarithmic scale for the
 * graph there is nothing to measure against, and no point is found.
 */
#include "operator/sine/program/point_pick.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "operator/graphs/geometry.h"

namespace quorvel {

std::optional<PickedPoint> PickPoint(forms::Point at, SineProfile profile,
                                     const GraphSettings& graph, Units units) {
  using enum BkptQty;
  constexpr double kReach = 100;
  const std::optional<LogScale> scale = ScaleOf(graph);
  if (!scale) return std::nullopt;

  const auto distance = [&](int row, BkptQty quantity) {
    const BreakPoint& point = profile[row];
    // The profile stores acceleration; the other two curves are derived from it at the point's
    // frequency, in the units shown.
    double level = point.level;
    if (quantity == kVelocity) level = PlottedVelocity(level, point.frequency, units);
    if (quantity == kDisplacement) level = PlottedDisplacement(level, point.frequency, units);
    const double across = std::abs(at.x - scale->X(point.frequency));
    const double down = std::abs(at.y - scale->Y(level));
    // Displacement is hit within a square, the others within a circle. A press 80 across and 80
    // down hits displacement, at 80, but misses the others, at about 113.
    return quantity == kDisplacement ? std::max(across, down) : std::hypot(across, down);
  };

  const int last = static_cast<int>(profile.size()) - 1;
  for (int row = 0; row <= last; ++row) {
    // The first hit ends the search, so within a row acceleration goes before velocity and
    // velocity before displacement, even where a later curve is nearer.
    for (const auto& [quantity, shown] : {std::pair{kAcceleration, true},
                                          {kVelocity, graph.show_alarm_or_velocity},
                                          {kDisplacement, graph.show_abort_or_displacement}}) {
      // The negated comparison also turns away a distance that is not a number.
      if (!shown || !(distance(row, quantity) < kReach)) continue;
      const bool next_is_nearer = quantity != kDisplacement && row + 1 < last &&
                                  distance(row + 1, quantity) < distance(row, quantity);
      return PickedPoint{next_is_nearer ? row + 1 : row, quantity};
    }
  }
  return std::nullopt;
}

}  // namespace quorvel
