#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

// The motion of a table that follows an acceleration series, by the trapezoidal rule: what the
// shaker would do if it reproduced the reference exactly.

namespace quorvel::motion {

inline constexpr double kInchesPerSecond2PerG = 9.80665 / 0.0254;
inline constexpr double kSecondsPerSample = 1.0 / 44100;

struct Motion {
  double end_velocity = 0;  ///< in/s
  double most_velocity = 0;
  double least_velocity = 0;
  double displacement = 0;  ///< inches peak to peak
};

/// From rest at sample `first` through sample `last`.
inline Motion Integrate(std::span<const float> g, size_t first = 0, size_t last = SIZE_MAX) {
  Motion motion;
  double velocity = 0, position = 0, highest = 0, lowest = 0;
  last = std::min(last, g.size() - 1);
  for (size_t i = first + 1; i <= last; ++i) {
    const double next =
        velocity + (g[i - 1] + g[i]) / 2.0 * kInchesPerSecond2PerG * kSecondsPerSample;
    position += (velocity + next) / 2 * kSecondsPerSample;
    velocity = next;
    motion.most_velocity = std::max(motion.most_velocity, velocity);
    motion.least_velocity = std::min(motion.least_velocity, velocity);
    highest = std::max(highest, position);
    lowest = std::min(lowest, position);
  }
  motion.end_velocity = velocity;
  motion.displacement = highest - lowest;
  return motion;
}

}  // namespace quorvel::motion
