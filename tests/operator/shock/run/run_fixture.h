#pragma once

#include <functional>
#include <string>
#include <vector>

#include "operator/shock/program/run_side.h"
#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {

/// A test begins on the shock screen, entered from the main menu of a first start, with this
/// program: a 30 g, 11 ms half sine with "Best Shock Response" on the 750 ms frame, polarity A,
/// both channels at 100 mV/g and channel 1 in control; automatic equalisation at −3 dB, then five
/// automatic pulses as fast as the run allows; alarms off, no shaker abort. `Open` takes a change
/// to it, made after the preferences are loaded and before the screen is.
class ShockRunFixture : public RunScreenFixture {
 protected:
  explicit ShockRunFixture(forms::Driver::Clock clock) : RunScreenFixture(clock, "Shok", "Shok") {}
  void TearDown() override;

  void Open(const std::function<void()>& change = {});
  /// The same, but with the program and the shaker as a first start ships them; `change` comes
  /// after the preferences are loaded.
  void OpenAsShipped(const std::function<void()>& change = {});

  /// To the test screen, ready to start, with the log shown in place of its summary.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait for "Test Complete".
  [[nodiscard]] Result RunToCompletion(Seconds patience = Seconds(120));
  /// Start, and the wait until the ramp is done and the full test is about to fire, firing, or
  /// waiting for its trigger.
  [[nodiscard]] Result StartToFullTest(Seconds patience = Seconds(120));
  /// Until the run button has this caption and can be clicked.
  [[nodiscard]] Result WaitForRunButton(const std::string& caption, Seconds patience = kPatience);

  std::string RunButton() const { return driver_.Text("ShokRunBut"); }
  /// What the shock screen's run is doing; idle while the screen is not loaded.
  static RunMode RunModeNow();
  /// in: the control displacement of the last pulse over its reference alone.
  static double TravelOverReference();
  int PulsesShown() const { return static_cast<int>(Reading("ShokPulseDisp")); }
};

/// In demonstration for want of an interface unit. The engine runs its demonstration on its own
/// time, so the screen keeps the real clock.
class ShockDemo : public ShockRunFixture {
 protected:
  ShockDemo() : ShockRunFixture(forms::Driver::Clock::kReal) {}

 private:
  rig::ScopedVariable com1_{"QUORVEL_COM1", "/nonexistent"}, com2_{"QUORVEL_COM2", "/nonexistent"};
};

/// A shaker for this screen, at about 130 drive counts per g. Its drive path inverts: the engine
/// plays the drive negated, so the table follows the drive series as the screen computed it from
/// the first loop-check pulse on. A path that does not invert works as well (see the shipped
/// program's tests); its first pulses come upside down until the first correction. Its armature
/// hangs on a suspension of a few Hz, as a real one does, which brings the table back to rest
/// within the frame after a pulse that leaves it moving.
inline constexpr double kArmatureSuspensionHz = 3;
inline constexpr rig::Shaker kShockShaker{
    .drive_counts_per_g = -130, .input_droop = true, .suspension_hz = kArmatureSuspensionHz};

/// On the rig, with that shaker unless the test asks for another.
class ShockRig : public OnRig<ShockRunFixture> {
 protected:
  explicit ShockRig(const rig::Shaker& shaker = kShockShaker) : OnRig<ShockRunFixture>(shaker) {}

  /// The peaks of the pulses that the table felt, in g with their sign, in the order they came,
  /// from what `record` holds: every excursion beyond `floor` g, at least 0.3 s from the last.
  static std::vector<double> PulsePeaks(const rig::Recording& record, double floor);
};

}  // namespace quorvel
