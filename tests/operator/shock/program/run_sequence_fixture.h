#pragma once

#include <functional>
#include <string>

#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {

/// A test begins on the shock program screen, entered from the main menu, with this program: a
/// 30 g, 11 ms half sine with the best shock response, equalised automatically from -3 dB, then
/// five automatic pulses as fast as the run allows; both channels at 100 mV/g, channel 1 in
/// control, alarms off, no shaker limits. `Open` takes a change to it.
class ShockRunFixture : public RunScreenFixture {
 protected:
  explicit ShockRunFixture(forms::Driver::Clock clock) : RunScreenFixture(clock, "Shok", "Shok") {}
  void TearDown() override;

  void Open(const std::function<void()>& change = {});
  /// To the test screen, ready to start, with the log shown in place of its summary.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait until the full test waits for its trigger, or has completed.
  [[nodiscard]] Result StartToFullTest(Seconds patience = Seconds(120));
  /// Until the run button has this caption and can be clicked.
  [[nodiscard]] Result WaitForRunButton(const std::string& caption, Seconds patience = kPatience);

  std::string RunButton() const { return driver_.Text("ShokRunBut"); }
  int PulsesShown() const { return static_cast<int>(Reading("ShokPulseDisp")); }
};

/// In demonstration for want of an interface unit. The engine runs in its demonstration mode on its
/// own time, so the screen keeps the real clock.
class ShockDemo : public ShockRunFixture {
 protected:
  ShockDemo() : ShockRunFixture(forms::Driver::Clock::kReal) {}

 private:
  rig::ScopedVariable com1_{"QUORVEL_COM1", "/nonexistent"}, com2_{"QUORVEL_COM2", "/nonexistent"};
};

/// With the real engine, the rig and its interface unit, at about the drive a shock test needs.
class ShockRig : public OnRig<ShockRunFixture> {
 protected:
  ShockRig() : OnRig<ShockRunFixture>({.drive_counts_per_g = 130, .input_droop = true}) {}
};

}  // namespace quorvel
