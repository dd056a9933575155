#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {

/// A test begins in the random editor, entered from the main menu, with this program: 20 Hz 0.01,
/// 80 to 350 Hz 0.04 and 2000 Hz 0.007 g²/Hz; both channels 100 mV/g, channel 1 in control; pretest
/// at -6 dB; manual start, no schedule, no limits. Change `Program`, then `PressTest`.
class RunFixture : public RunScreenFixture {
 protected:
  static constexpr double kProfileGrms = 6.06;

  explicit RunFixture(forms::Driver::Clock clock) : RunScreenFixture(clock, "Rrun", "Rpgm") {}
  void SetUp() override;
  void TearDown() override;

  /// Alarm at ±3 dB and abort at ±6 dB, on channel 1.
  static void SwitchLimitsOn();

  /// Goes to the run screen, and waits for the engine.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait for "At Full Test".
  [[nodiscard]] Result StartToFullTest(Seconds patience = Seconds(120));
  [[nodiscard]] Result WaitForStatus(std::string_view part, Seconds patience = kPatience);

  /// The first line of the status, without the blanks around it.
  std::string Status() const;
};

using DemoRun = WithoutUnit<RunFixture>;

class RigRun : public OnRig<RunFixture> {
 protected:
  using OnRig::OnRig;

  /// The true level at channel 1's sensor over the next `length`.
  double TrueGrms(Seconds length) { return rig::Rms(Record(length).g[0]); }

  void ChangeShaker(const std::function<void(rig::Shaker&)>& change) {
    rig::Shaker shaker = bench_.GetShaker();
    change(shaker);
    bench_.SetShaker(shaker);
  }
};

}  // namespace quorvel
