#pragma once

#include <array>
#include <cstddef>

#include "tests/rig/settings.h"

namespace rig {

// These live in memory that several processes share, so none of them holds a pointer.

/// The transmissibility of a mass on a damped spring, or of a rigid structure.
class Structure {
 public:
  /// Keeps the motion it has, so that it can be retuned in mid-run.
  void Tune(const Channel& channel, int rate);
  double Step(double table_g);
  bool AtRest() const;

 private:
  std::array<double, 3> forward_{1, 0, 0};
  std::array<double, 2> back_{};
  std::array<double, 2> state_{};
};

/// A capacitor in series, with a corner in Hz; none at 0.
class Coupling {
 public:
  void Tune(double hz, int rate);
  double Step(double value);

 private:
  double leak_ = 1;
  bool straight_ = true;
  double last_in_ = 0;
  double last_out_ = 0;
};

/// The response of a real input: its coupling capacitor, and the top of its band.
class InputDroop {
 public:
  void Tune(int rate);
  double Step(double counts);

 private:
  static constexpr std::size_t kTaps = 49;

  double leak_ = 0;
  double last_in_ = 0;
  double last_out_ = 0;
  std::array<double, kTaps> taps_{};
  std::array<double, 2 * kTaps> past_{};  ///< Held twice, so that any run of taps is contiguous.
  std::size_t newest_ = 0;
};

}  // namespace rig
