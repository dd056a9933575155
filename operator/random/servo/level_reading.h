#pragma once

#include <chrono>

namespace quorvel {

/// An overall level as the meter shows it and the log writes it: the power of the latest
/// measurements, each taken on its own, averaged over a couple of seconds.
///
/// The servo's average and the channels' are long, for a steady equalisation and steady traces.
/// After the way up they still hold the ramp, and would show the table a dB or more under the level
/// it has for up to a minute.
class LevelReading {
 public:
  /// `grms` is a measurement taken `since` the one before. The first is taken as it stands.
  void Add(double grms, std::chrono::duration<double> since);
  /// Starts again from a known level, such as that of a recalled data set; 0 starts afresh.
  void Set(double grms);
  /// The next measurement is taken as it stands. Until then the level stays as it is.
  void Restart() { empty_ = true; }
  /// g rms, or 0 before the first measurement.
  double Grms() const;

 private:
  double mean_square_ = 0;
  bool empty_ = true;
};

}  // namespace quorvel
