#pragma once

#include <functional>
#include <string>

#include "operator/common/panels/checked_entry.h"
#include "operator/common/test_program.h"

namespace quorvel {

/// The reminder to check the shaker's figures comes once in a run of the program, and not at all
/// after a program that uses force limiting already.
inline bool ForceLimitNoted = false;

/// The limit, in lbf, of a test that has a force sensor on channel 2.
class ForceLimitEntry : public Checked<forms::TextBox> {
 public:
  /// `force` is of the shared test state, and `crest_factor` turns its limit into a peak. `needed`
  /// gives the force that the profile takes on a load without resonances.
  ForceLimitEntry(ForceLimit& force, double crest_factor, std::function<double()> needed);

  void Refresh();

  /// The operator has chosen force limiting. It stays off if there is no limit to be had.
  void SwitchOn();
  /// For a file that has force limiting on and no limit: takes the force needed, or if that is 0
  /// switches off with a message. Does not call OnEdited.
  void SupplyMissingLimit();

  bool SensorOverloaded() const;
  /// Says so if it is.
  void CheckSensor() const;

  std::function<void()> OnEdited;

 private:
  void Take(double limit);

  ForceLimit& force_;
  double crest_factor_;
  std::function<double()> needed_;
};

}  // namespace quorvel
