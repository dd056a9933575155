#pragma once

#include <array>

namespace tansolv {

enum class Quantity { kAcceleration, kVelocity, kDisplacement, kFrequency };

inline constexpr std::array kQuantities = {Quantity::kAcceleration, Quantity::kVelocity,
                                           Quantity::kDisplacement, Quantity::kFrequency};

/// A sinusoid or a shock pulse.
struct Motion {
  float AccelVal = 0;  ///< g peak.
  float VelVal = 0;    ///< in/s peak.
  float DispVal = 0;   ///< Inches peak to peak.
  float FreqVal = 0;   ///< Hz; of a pulse, its duration in ms.

  float& operator[](Quantity quantity);
};

enum class PulseShape { kHalfSine, kTerminalPeak };

/// `motion` with its other two quantities worked out from the two known ones, which must differ
/// and be above zero.
Motion SolveSine(Motion motion, Quantity known, Quantity also_known);

/// The same for a pulse. Velocity and displacement are what the shaker needs for it together with
/// its pre- and post-pulse, which is less than the bare pulse would take.
Motion SolveShock(PulseShape shape, Motion motion, Quantity known, Quantity also_known);

}  // namespace tansolv
