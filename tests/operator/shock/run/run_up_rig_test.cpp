#include <chrono>
#include <functional>
#include <iostream>

#include "operator/common/test_state.h"
#include "tests/operator/shock/run/run_fixture.h"

// The same automatic test as the whole road's, equalised from further down, turned the other way,
// on the long frame and through a fixture with a resonance of Q 10: each fires its five full
// pulses at the programmed peak, as the table feels them.

namespace quorvel {
namespace {

using testing::DoubleNear;
using testing::Each;
using testing::HasSubstr;
using testing::SizeIs;

/// A fixture mode at 1000 Hz, inside the control band, that the sensor feels ten times over.
constexpr rig::Shaker kResonant{
    .drive_counts_per_g = kShockShaker.drive_counts_per_g,
    .channels = {{{.resonance_hz = 1000, .q = 10, .local_mode = true}, {}}},
    .input_droop = true,
    .suspension_hz = kArmatureSuspensionHz};

class ShockRigRunUp : public ShockRig {
 protected:
  explicit ShockRigRunUp(const rig::Shaker& shaker = kShockShaker) : ShockRig(shaker) {}

  /// Runs the test as `change` makes it; `direction` is +1 where the table must go up.
  void ExpectFiveFullPulses(const std::function<void()>& change, double direction) {
    ASSERT_NO_FATAL_FAILURE(Open(change));
    ASSERT_TRUE(PressTest());
    const rig::Instant started = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunToCompletion(Seconds(200)));
    // The ramp ends at the equalisation level, at most 21 g: anything over 27 g is a full pulse.
    std::vector<double> full = PulsePeaks(bench_.Since(started), 27);
    for (double& peak : full) peak *= direction;
    std::cout << "[ measured ] full pulses, g:";
    for (const double peak : full) std::cout << ' ' << peak;
    std::cout << std::endl;
    EXPECT_THAT(full, SizeIs(5)) << Log();
    EXPECT_THAT(full, Each(DoubleNear(30, 0.03 * 30))) << Log();
  }
};

class ShockRigResonant : public ShockRigRunUp {
 protected:
  ShockRigResonant() : ShockRigRunUp(kResonant) {}
};

TEST_F(ShockRigRunUp, EqualisingFromMinus8DbEndsInFiveFullPulses) {
  ExpectFiveFullPulses([] { PgmParm.equalisation_level = -8; }, 1);
}

TEST_F(ShockRigRunUp, PolarityBMovesTheTableDown) {
  ExpectFiveFullPulses([] { Pulse.polarity_a = false; }, -1);
}

TEST_F(ShockRigRunUp, TheLongFrameFiresTheSamePulses) {
  ExpectFiveFullPulses([] { Pulse.long_frame = true; }, 1);
}

TEST_F(ShockRigResonant, AResonanceOfQ10IsEqualisedAway) { ExpectFiveFullPulses({}, 1); }

TEST_F(ShockRigRunUp, WithoutTheMarkerTheNoiseCheckEndsTheTestWithTheDriveCutBeforeTheBox) {
  ASSERT_NO_FATAL_FAILURE(Open());
  ASSERT_TRUE(PressTest());
  bench_.CutMarker();
  const rig::Instant started = std::chrono::steady_clock::now();
  const int cuts = TimesSent("PL");
  bool asked = false;
  bool cut_first = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_EQ(box.Title(), "Message 8019");
    EXPECT_THAT(box.Text(), HasSubstr("No Syncronization pulse detected.  Test terminated"));
    // Nothing would send "PL" while the box is open unless the shutdown came before it.
    cut_first = forms::WaitUntil([&] { return TimesSent("PL") > cuts; }, std::chrono::seconds(3));
    asked = true;
    box.Choose("OK");
  });
  driver_.Click("ShokRunBut");
  ASSERT_TRUE(WaitFor([&] { return asked; }, Seconds(60))) << Log();
  EXPECT_TRUE(cut_first);
  EXPECT_FALSE(bench_.unit.DriveConnected());
  EXPECT_EQ(TimesLogged(", System Shutdown"), 1) << Log();
  EXPECT_THAT(Log(), testing::Not(HasSubstr("Backgnd Noise")));
  // No pulse follows: the table has not moved since the start.
  forms::Wait(std::chrono::seconds(2));
  EXPECT_LT(rig::Peak(bench_.Since(started).g[0]), 0.5);
}

}  // namespace
}  // namespace quorvel
