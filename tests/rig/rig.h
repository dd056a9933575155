#pragma once

#include <chrono>
#include <memory>

#include "tests/rig/recording.h"
#include "tests/rig/settings.h"
#include "tests/support/eventually.h"

namespace rig {

using Seconds = std::chrono::duration<double>;
using Instant = std::chrono::steady_clock::time_point;

/// A sound card with a shaker on it, running in real time. While it exists it is the only card that
/// this process, and every process started from it, can see. One at a time; any thread.
class Rig {
 public:
  explicit Rig(const Shaker& shaker = {}, const Card& card = {});
  ~Rig();

  /// Takes effect from this moment: step the gain, cut a sensor.
  void SetShaker(const Shaker& shaker);
  Shaker GetShaker() const;

  /// Replaces the shaker by two plain cables, left to left and right to right. The inputs then get
  /// exactly the counts played: no noise, and none of the card's controls has any effect.
  void SetLoopBack(bool loop_back = true);

  /// The interface unit's relay between the card and the amplifier. Starts connected.
  void SetDriveConnected(bool connected);
  /// The interface unit's filter "H", which adds half the right output to the left input.
  void SetMarkerFilter(bool high);
  /// As a broken wire inside the unit: the filter adds nothing, whatever it is told.
  void CutMarker(bool cut = true);
  /// As a loop wired the other way round: the filter takes the half of the right output away.
  void InvertMarker(bool inverted = true);

  /// Changes the controls as another program would.
  void SetControls(const CardControls& controls);
  CardControls Controls() const;

  void SetCaptureFault(Fault fault);
  void SetPlayFault(Fault fault);

  /// SIGSTOP for a program that has the card open. A plain signal can catch it in the middle of a
  /// look at the rig, which then holds everyone else up. SIGCONT lets it go on.
  void Suspend(int process) const;

  /// Whether some process has the stream running.
  bool Playing() const;
  bool Capturing() const;
  /// How often a program has left the running card without samples.
  int Underruns() const;
  /// How often capture was started.
  int CaptureStarts() const;
  /// Time that other programs have spent simulating the rig, to be taken off their CPU time.
  Seconds SimulationTime() const;

  /// The past is kept for 92 s, and back to when the card was last opened at another rate.
  Recording Since(Instant start) const;
  /// From the sample that `Recording::first` numbers as `first` up to now, or from the oldest kept.
  /// A run longer than the rig keeps is read so, in pieces, each from where the last one ended.
  Recording From(std::int64_t first) const;
  Recording Last(Seconds length) const;
  /// Waits for `length` to pass, and returns it.
  Recording Record(Seconds length) const;

  /// When the card last played anything but zeros; the distant past if it never has.
  Instant LastSound() const;
  /// When drive last reached the amplifier: the card played and the unit's relay was closed.
  Instant LastDrive() const;
  /// Waits until the card plays something but zeros.
  [[nodiscard]] bool WaitForSound(Seconds patience = support::kPatience) const;
  /// Waits until the card has played only zeros, or nothing, for `length`.
  [[nodiscard]] bool WaitForSilence(Seconds length = Seconds(0.3),
                                    Seconds patience = support::kPatience) const;
  /// Waits until no drive has reached the amplifier for `length`: the card is silent or cut off.
  [[nodiscard]] bool WaitForStillTable(Seconds length = Seconds(0.3),
                                       Seconds patience = support::kPatience) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace rig
