#pragma once

#include <optional>

#include "operator/common/entry_limits.h"
#include "operator/common/test_program.h"

// A pulse is described by four quantities: peak acceleration (g), duration (ms), peak velocity
// (in/s) and peak-to-peak displacement (inches). The operator gives any two; the other two follow
// from shape factors that take in the pre- and post-pulses. The factors are approximate: the
// README says how far they are from the reference that is made.

namespace quorvel {

enum class PulseQuantity { kPeak, kDisplacement, kVelocity, kDuration };

/// The two quantities that define the pulse: the one typed last and the one before it. A program
/// that is put on the screen is defined by its peak and duration.
struct EntryPair {
  PulseQuantity last = PulseQuantity::kPeak;
  PulseQuantity previous = PulseQuantity::kDuration;

  bool Holds(PulseQuantity quantity) const { return last == quantity || previous == quantity; }
  /// The operator typed into the box of `quantity`.
  void Typed(PulseQuantity quantity);
};

/// V = velocity · (A / 10) · (Du / 10) and D = displacement · (A / 10) · (Du / 10)², in the units
/// above.
struct ShapeFactors {
  double velocity = 0;
  double displacement = 0;
};

/// Nothing for a shape or option that no program can hold. The shock spectrum ignores the option.
std::optional<ShapeFactors> FactorsOf(const ShockPulse& pulse);

/// The velocity and displacement of a pulse, which the program record does not keep.
struct PulseMotion {
  float velocity = 0;      ///< in/s peak
  float displacement = 0;  ///< inches peak to peak
};

/// Which of the pulse's own limits a value was brought back to. Each has its message: 8015 for
/// the peak, 8018 for the duration.
struct PulseLimits {
  bool peak = false;
  bool duration = false;

  bool Any() const { return peak || duration; }
};

/// Brings the peak within 0.1 to 1500 g (for a shock spectrum: a response within them) and the
/// duration to at least its least; a value that is no number goes to the lower limit. For a pulse
/// from a file, before anything is made of it.
PulseLimits LimitPulse(ShockPulse& pulse);

struct Derivation {
  bool derived = false;  ///< False when a defining quantity is 0, or the pulse has no factors.
  PulseLimits limited;
};

/// Works out the two quantities that `entered` does not hold, into `pulse` and `motion`. A derived
/// peak or duration beyond its limit is brought back to it, and velocity and displacement then
/// follow from peak and duration, so that all four describe the pulse that is made.
Derivation DerivePulse(ShockPulse& pulse, PulseMotion& motion, EntryPair entered);

}  // namespace quorvel
