#pragma once

#include <array>
#include <chrono>
#include <optional>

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

/// The level of a channel that is measured only now and then, read through the control's.
///
/// With both channels on, each is measured on every fourth tick only, each time from one block of
/// input, so over a couple of seconds its reading rests on one or two blocks. The table's own level
/// wanders from block to block by some tenths of a dB, and such a reading wanders with it, apart
/// from the control's. A channel keeps a steady share of the control's level, which is measured
/// twice as often: the share is learnt over longer, and the control's reading gives the level.
///
/// A share that changes, as when a sensor works loose or is lost, is learnt afresh as soon as the
/// latest measurements depart from it by more than their scatter explains.
class ShareOfControl {
 public:
  /// `grms` is the channel's measurement, taken `since` the one before, and `control_grms` the
  /// control's measurement before it. The share takes it once the control's next is in.
  void Note(double grms, double control_grms, std::chrono::duration<double> since);
  /// The control's measurement after the channel's. While the level climbs, the channel's lies
  /// between the control's two in time as in level, so their mean power is set against it.
  /// Measurements are weighed by their power, so those in the near silence before the drive comes
  /// up tell little.
  void Pair(double control_grms);
  /// The control was not measured after the channel: its measurement is not taken.
  void Drop() { noted_.reset(); }
  /// Learns the share afresh.
  void Restart() { *this = {}; }
  /// The channel's level where the control reads `control_grms`; none before a measurement.
  std::optional<double> At(double control_grms) const;

 private:
  static constexpr int kRecent = 3;

  /// Mean squares, of the channel and of the control about it.
  struct Powers {
    double channel = 0;
    double control = 0;
    double Share() const { return channel / control; }
  };
  struct Noted {
    Powers powers;
    std::chrono::duration<double> since;
  };

  /// In dB, how far `powers` lie from the share learnt.
  double Departure(const Powers& powers) const;
  void Learn(const Powers& powers, std::chrono::duration<double> since);
  /// Starts again from those of the latest `count` measurements taken since the share changed.
  void Relearn(int count);

  std::optional<Noted> noted_;
  Powers learnt_;
  int taken_ = 0;                         ///< Measurements in the share since it was learnt afresh.
  std::array<Powers, kRecent> recent_{};  ///< The latest first.
  int recent_count_ = 0;
  double scatter_ = 0.25;  ///< The mean square of a measurement's departure, in dB².
  double last_departure_ = 0;
};

}  // namespace quorvel
