#pragma once

#include <initializer_list>
#include <utility>

#include "tests/operator/run/run_screen_fixture.h"

namespace quorvel {

/// A test begins in the sine editor, entered from the main menu, with this program: 1 g from 100 to
/// 400 Hz, swept logarithmically at 1 oct/min, up first, when an arrow says so; both channels
/// 100 mV/g, channel 1 in control; servo drive, manual start, no schedule. Change `Program`, then
/// `PressTest`.
class SineRunFixture : public RunScreenFixture {
 protected:
  explicit SineRunFixture(forms::Driver::Clock clock) : RunScreenFixture(clock, "Srun", "Spgm") {}
  void SetUp() override;
  void TearDown() override;

  /// Hz and g peak.
  static void SetProfile(std::initializer_list<std::pair<float, float>> points);

  /// Goes to the run screen, and waits for the engine.
  [[nodiscard]] Result PressTest();
  /// Start, and the wait for one more "At Full Test".
  [[nodiscard]] Result StartToFullTest(Seconds patience = Seconds(60));

  double Frequency() const { return Reading("SrunFreqDisp"); }
};

using SineDemo = WithoutUnit<SineRunFixture>;
using SineRig = OnRig<SineRunFixture>;

}  // namespace quorvel
