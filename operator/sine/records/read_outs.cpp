/*
 * Writes the meter values with a picture chosen by size. Each public function hands its limits to
 * Ranged, the velocities by way of VelocityText. Limits are compared in the units of the argument,
 * and the metric factor is applied only when the text is formed.
 */
#include "operator/sine/records/read_outs.h"

#include <initializer_list>

#include "operator/common/quantities.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

/// The picture that holds from a value up.
struct Range {
  double from;
  const char* picture;
};

std::string Ranged(double value, const char* picture, std::initializer_list<Range> higher,
                   double factor = 1) {
  // The last limit reached wins, so the ranges must be given in rising order.
  for (const Range& range : higher) {
    if (value >= range.from) picture = range.picture;
  }
  return text::Format(value * factor, picture);
}

std::string VelocityText(double velocity, Units units, double coarser_metric_from) {
  if (units == Units::kEnglish) return Ranged(velocity, "0.00", {{9.9945, "0.0"}, {99.945, "0"}});
  return Ranged(velocity, "0.000", {{coarser_metric_from, "0.00"}}, kVelocity.metric_factor);
}

}  // namespace

// The limit lies just under the value that would round up to 10.00: 9.996 is shown as 10.0.
std::string AccelerationText(double g) { return Ranged(g, "0.00", {{9.9945, "0.0"}}); }

std::string SensitivityText(double mv_per_g) {
  return Ranged(mv_per_g, "0.00", {{99.945, "0.0"}, {999.45, "0"}});
}

std::string ControlVelocityText(double velocity, Units units) {
  // In in/s, like the value it is compared with.
  constexpr double kTenMetresPerSecond = 393.7;
  return VelocityText(velocity, units, kTenMetresPerSecond);
}

std::string ChannelVelocityText(double velocity, Units units) {
  constexpr double kOneMetrePerSecond = 39.37;
  return VelocityText(velocity, units, kOneMetrePerSecond);
}

std::string DisplacementText(double displacement, Units units) {
  if (units == Units::kEnglish) {
    return Ranged(displacement, ".0000", {{0.099945, "0.000"}, {0.99945, "0.00"}});
  }
  // These limits are 1 mm and 10 mm in inches: 0.5 inch, being 12.7 mm, takes one decimal.
  return Ranged(displacement, "0.000", {{0.03937, "0.00"}, {0.3937, "0.0"}},
                kDisplacement.metric_factor);
}

}  // namespace quorvel
