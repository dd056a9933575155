/*
 * Random clicks, keys and texts are thrown at the editor, and after each burst the Test key is
 * pressed. Act() makes one random move out of Roll(), Something() and ClickSomething(), while
 * RunScreen() checks the program that is handed over. The run is expected to start in each round,
 * whatever was entered before.
 */
#include <cmath>
#include <random>
#include <regex>

#include "operator/common/run_state.h"
#include "platform/text/numbers.h"
#include "tests/operator/sine/program/editor_fixture.h"

namespace quorvel {
namespace {

using forms::Key;

class SineMonkey : public SineEditorTest, public testing::WithParamInterface<unsigned> {
 protected:
  // Checks the shared program before passing the call on to the base class. Frequencies may repeat
  // but not fall, starting from the lower limit of 2 Hz.
  void RunScreen() override {
    float previous = 2;
    for (int row = 0; row <= SinBkptLast; ++row) {
      EXPECT_GE(BkptTbl[row].frequency, previous);
      // The assignment inside the macro makes this row the lower bound of the next; the macro
      // evaluates its argument once.
      EXPECT_LE(previous = BkptTbl[row].frequency, 10000);
      EXPECT_TRUE(std::isfinite(BkptTbl[row].level) && BkptTbl[row].level >= 0.001F);
    }
    EXPECT_EQ(BkptTbl[SinBkptLast + 1], BreakPoint{});
    EXPECT_TRUE(std::isfinite(SinPlot[0].frequency));

    const double rate = PgmTbl.sweep_rate;
    switch (PgmTbl.sweep_mode) {
      case SwpMode::kLog: EXPECT_TRUE(rate > 0 && rate <= 10) << rate; break;
      // The bound moves with the first frequency: at 5 Hz it is 0.58, just above the 0.550 to
      // which the editor limits the rate.
      case SwpMode::kLinear: EXPECT_TRUE(rate > 0 && rate < 0.116 * BkptTbl[0].frequency); break;
      default: EXPECT_GE(rate, 1);
    }
    // Any source but channel 2 alone needs channel 1 on, and the reverse, so average and extremal
    // control need both.
    EXPECT_TRUE(CtlChan == ControlMode::kChannel2 || ChanTbl[1].IsOn());
    EXPECT_TRUE(CtlChan == ControlMode::kChannel1 || ChanTbl[2].IsOn());
    if (SinForceCtl) {
      EXPECT_GT(SinForceLim, 0);
      EXPECT_EQ(CtlChan, ChanTbl[1].IsOn() ? ControlMode::kExtremal : ControlMode::kChannel2);
    }
    EXPECT_TRUE(PgmParm.schedule != Schedule::kSweepCycles || PgmParm.sweep_cycles >= 0.5);
    SineEditorTest::RunScreen();
  }

  size_t Roll(size_t sides) { return dice_() % sides; }

  std::string Something() {
    const std::vector<std::string> odd{"\b",  "0",    "-3",  "1e38",     "1e-40",     "1e999",
                                       "lin", "Inf.", "nan", "Step-1Hz", "Calibrate", "OFF"};
    if (Roll(4) == 0) return odd[Roll(odd.size())];
    // Exponents from -2.8 to 4.19 give about 0.002 to 15,500, evenly over the decades and past the
    // upper frequency limit.
    return text::Format(std::pow(10, static_cast<double>(Roll(700)) / 100 - 2.8), "0.###");
  }

  void ClickSomething() {
    static const std::regex kGrid(R"(S(Bpt|Acl|Vel|Dsp|Frq|Scroll).*|SpgmBkpt(Add|Ins|Del))");
    static const std::regex kOthers(
        R"(Spgm(Ch.Sen|CtlBut.*|CtlResQ|Swp(Mode|Rate|RateUnits|ResDTime)|RunScdBut.*|ScdTrT|)"
        R"(ScdSwCyc|Vsys(Pay|Mx.|UnitBut)|GphBak)|Acceleration|Force|sForceText|ZoomButton|)"
        R"((ScheduledTest|ResetCheckBox).*)");
    // Neither pattern takes in recall, save or clear; the test itself clears now and then.
    const std::regex& wanted = Roll(2) ? kGrid : kOthers;
    std::vector<const forms::Control*> targets;
    for (const forms::Control* control : Editor().Controls()) {
      if (control->Visible() && control->Enabled() && std::regex_match(control->Name(), wanted)) {
        targets.push_back(control);
      }
    }
    // Roll() takes a remainder, so at least one control has to match.
    user_.Click(targets[Roll(targets.size())]->Name(), {.at = forms::Point{90, 90}});
  }

  void Act() {
    constexpr std::array kKeys{Key::kEnter, Key::kEnter, Key::kUp,
                               Key::kDown,  Key::kLeft,  Key::kRight};
    if (Roll(3) == 0) ClickSomething();
    // Adding and inserting are each twice as likely as deleting, so the profile tends to grow.
    if (Roll(30) == 0) Alt("AAIID"[Roll(5)]);
    if (Roll(30) == 0 && !BkptTbl[SinBkptLast].IsEmpty()) {
      Editor()
          .Find("SpgmGphBak")
          ->OnMouseDown(
              {.at = ScaleOf(GphTbl[kSineProgramGraph])
                         ->At(BkptTbl[SinBkptLast].frequency, BkptTbl[SinBkptLast].level)});
    }
    if (!dynamic_cast<forms::Entry*>(Editor().ActiveControl())) return;
    // Ctrl+A first, so that the text replaces the old one. No key may follow, which leaves the
    // entry unfinished for the next move.
    if (Roll(3) > 0) {
      user_.Press(forms::KeyOf('A'), forms::kCtrl);
      user_.Type(Something());
    }
    if (Roll(5) > 0) user_.Press(kKeys[Roll(kKeys.size())]);
  }

  // The standard fixes the numbers of this generator for a given seed, so a failing seed can be
  // repeated.
  std::mt19937 dice_{GetParam()};
};

TEST_P(SineMonkey, TestAlwaysHandsOverASoundProgram) {
  // Even seeds start close to the 50 points that fill the table.
  if (GetParam() % 2 == 0) TypeLongProfile(47);
  user_.AnswerOtherPrompts([](forms::Prompt& box) { box.Choose("OK"); });
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    if (round > kRounds / 2 && Roll(12) == 0) Alt('L');
    for (int step = 0; step < 20; ++step) Act();
    Alt('T');
  }
  EXPECT_EQ(runs_, kRounds);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SineMonkey, testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace quorvel
