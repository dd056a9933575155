#pragma once

#include <functional>
#include <vector>

#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {

/// A test begins on the shock screen, entered from the main menu, with this program: a 30 g,
/// 11 ms half sine with "Best Shock Response" on the 750 ms frame, polarity A, channel 1 at
/// 100 mV/g in control and channel 2 off; automatic equalisation at −3 dB, then five automatic
/// pulses as fast as the run allows; alarms off, no shaker abort. `Open` takes a change to it,
/// made after the preferences are loaded and before the screen is.
class ShockRunFixture : public RunScreenFixture {
 protected:
  explicit ShockRunFixture(forms::Driver::Clock clock) : RunScreenFixture(clock, "Shok", "Shok") {}
  void TearDown() override;

  void Open(const std::function<void()>& change = {});

  /// The Test button, and the wait for the run button.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait for "Test Complete".
  [[nodiscard]] Result RunToCompletion(Seconds patience = Seconds(120));
};

/// In demonstration for want of an interface unit. The engine runs its demonstration on its own
/// time, so the screen keeps the real clock.
class ShockDemo : public ShockRunFixture {
 protected:
  ShockDemo() : ShockRunFixture(forms::Driver::Clock::kReal) {}

 private:
  rig::ScopedVariable com1_{"QUORVEL_COM1", "/nonexistent"}, com2_{"QUORVEL_COM2", "/nonexistent"};
};

/// On the rig, with a shaker of about 130 drive counts per g.
class ShockRig : public OnRig<ShockRunFixture> {
 protected:
  ShockRig()
      : OnRig<ShockRunFixture>(rig::Shaker{.drive_counts_per_g = 130, .input_droop = true}) {}

  /// The peaks of the pulses that the table felt, in g with their sign, in the order they came,
  /// from what `record` holds: every excursion beyond `floor` g, at least 0.3 s from the last.
  static std::vector<double> PulsePeaks(const rig::Recording& record, double floor);
};

}  // namespace quorvel
