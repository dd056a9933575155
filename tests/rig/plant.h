#pragma once

#include <array>
#include <cstddef>

#include "tests/rig/settings.h"

namespace rig {

// These live in memory that several processes share, so none of them holds a pointer.

/// A second-order section; it starts as a straight wire.
class Biquad {
 public:
  /// Keeps the motion it has, so that it can be retuned in mid-run.
  void Tune(const std::array<double, 3>& forward, const std::array<double, 2>& back);
  double Step(double value);
  bool AtRest() const;

 private:
  std::array<double, 3> forward_{1, 0, 0};
  std::array<double, 2> back_{};
  std::array<double, 2> state_{};
};

/// The transmissibility of a mass on a damped spring, or of a rigid structure, with perhaps a
/// second mode of the fixture under the same sensor.
class Structure {
 public:
  /// Keeps the motion it has, so that it can be retuned in mid-run.
  void Tune(const Channel& channel, int rate);
  double Step(double table_g);
  bool AtRest() const;

 private:
  Biquad first_, second_;
};

/// A shaker's own suspension: the table's acceleration for the drive's, a second-order high-pass;
/// none at 0 Hz.
class Suspension {
 public:
  void Tune(double hz, int rate);
  double Step(double drive_g);
  bool AtRest() const { return section_.AtRest(); }

 private:
  Biquad section_;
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
