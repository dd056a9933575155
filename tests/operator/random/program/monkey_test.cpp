/*
 * Drives the random program screen with seeded random input and checks that a program handed over
 * for a run is sound. Act picks a control that can be used at that moment, and clicks it, steps
 * through its list or types odd text into it. After six such actions the test asks for a run, and
 * RunScreen then inspects the global tables before the base class goes on. Refused programs are no
 * fault here, since prompts are answered with OK, but more than ten runs must get through.
 */
#include <cmath>
#include <numeric>
#include <random>
#include <regex>

#include "operator/common/shaker_limits.h"
#include "tests/operator/random/program/editor_fixture.h"

namespace quorvel {
namespace {

using forms::Key;

class RandomMonkey : public RandomEditorTest, public testing::WithParamInterface<unsigned> {
 protected:
  // The checks come first, so they see the tables as the editor left them, before the base method
  // can alter them.
  void RunScreen() override {
    ExpectSoundProfile();
    ExpectSoundSettings();
    RandomEditorTest::RunScreen();
  }

  static void ExpectSoundProfile() {
    EXPECT_GT(BkptTbl[0].frequency, 0);
    EXPECT_GE(BkptTbl[1].frequency, 2 * LineDf);
    // Row 0 is the start row and a frequency of 0 ends the table. The loop therefore leaves row
    // one past the last break point, and row > 2 means at least two of them.
    int row = 1;
    for (; BkptTbl[row].frequency != 0; ++row) {
      EXPECT_GT(BkptTbl[row].frequency, BkptTbl[row - 1].frequency);
      EXPECT_LE(BkptTbl[row].frequency, 1035 * LineDf);
      EXPECT_GT(BkptTbl[row].level, 1.2e-6);
      EXPECT_LE(BkptTbl[row].level, 100);
    }
    EXPECT_GT(row, 2);
    EXPECT_GT(RefLineSum, 0);
    // Lines below 1e-6 are floor, not profile, and must not count towards the overall level.
    const double in_band =
        std::accumulate(RefSpec.begin(), RefSpec.end(), 0.0,
                        [](double sum, float line) { return line < 1e-6F ? sum : sum + line; });
    EXPECT_NEAR(RefGrms, std::sqrt(in_band * LineDf), RefGrms * 1e-4);
    EXPECT_TRUE(std::isnormal(RefDispPP));
  }

  static void ExpectSoundSettings() {
    // Together these two lines demand a sensitivity of at least 0.8 on a channel that takes part
    // in control, so average and extremal control need it on both.
    EXPECT_TRUE(CtlChan == ControlMode::kChannel2 || ChanTbl[1].sensitivity >= 0.8);
    EXPECT_TRUE(CtlChan == ControlMode::kChannel1 || ChanTbl[2].sensitivity >= 0.8);
    EXPECT_TRUE(!RanForceCtl || (RanForceLim > 0 && CtlChan == ControlMode::kChannel1));
    EXPECT_GT(PgmTbl.abort_offset, PgmTbl.alarm_offset);
    EXPECT_THAT(PgmTbl.detect_bandwidth, testing::AnyOf(5, 10, 20));
    EXPECT_LE(PgmParm.pretest_level, 0);
    EXPECT_GT(ClipLvl, 0);
    EXPECT_GT(VsysMaxG, 0);
    EXPECT_GT(VsysMaxDisp, 0);
    for (const std::string& time : {PgmParm.run_time, PgmParm.on_time, PgmParm.off_time}) {
      EXPECT_THAT(time, testing::MatchesRegex("[0-9][0-9]:[0-5][0-9]:[0-5][0-9]"));
    }
  }

  // Returns a copy, so a temporary list may be passed. The list must not be empty, as its size is
  // the divisor.
  template <class Items>
  auto AnyOf(const Items& items) {
    return std::data(items)[dice_() % std::size(items)];
  }

  std::string AnyText() {
    static constexpr const char* kOddities[] = {"",  "0",   "-3",    "1e38",     "1e-40", "nan",
                                                "x", "\"/", "1e999", "00:00:45", "Inf."};
    if (dice_() % 4 == 0) return AnyOf(kOddities);
    // From a small level to beyond the highest frequency.
    return std::to_string(std::pow(10, static_cast<double>(dice_() % 6400) / 1000 - 3));
  }

  /// Whatever leads to no other window, and is not covered by the active row.
  std::vector<std::string> Targets() const {
    static const std::regex kTargets(
        R"(RpgmBkpt(No\(.\)|Fq3|G23|Sl.|Add|Ins|Del|Vsb|Tst)|Rpgm(Ch.[AS]..|Cnt[A-O].*|Force...)|)"
        R"(RpgmScd(.*But|PtLvl|TrT|On|Off)|RpgmVsys(Shkr|Pay|Arm|Mx.|UnitBut|Clip|Alrm)|)"
        R"(RpgmPgm(Name|Memo)|RpgmResolution|DriveSigClip|KurtLevel|ZoomButton|RpgmGphBak)");
    std::vector<std::string> targets;
    for (const forms::Control* control : Editor().Controls()) {
      const std::string& name = control->Name();
      if (!control->Visible() || !control->Enabled() || !std::regex_match(name, kTargets)) continue;
      // Break point controls go in three times, which makes each of them three times as likely to
      // be drawn.
      targets.insert(targets.end(), name.starts_with("RpgmBkpt") ? 3 : 1, name);
    }
    return targets;
  }

  void Act() {
    const std::string name = AnyOf(Targets());
    forms::Control* control = Editor().Find(name);
    if (const auto* list = dynamic_cast<forms::DropList*>(control)) {
      control->SetFocus();
      user_.Press(list->ListIndex() > 0 && dice_() % 2 ? Key::kUp : Key::kDown);
    } else if (dynamic_cast<forms::Entry*>(control)) {
      user_.Click(name, {.at = forms::Point{90, 90}});
      if (user_.Focus() != name) return;  // Leaving the last box has disabled this one.
      user_.Press(forms::KeyOf('A'), forms::kCtrl);
      user_.Type(AnyText());
      user_.Press(AnyOf(std::array{Key::kEnter, Key::kTab, Key::kUp, Key::kDown, Key::kEnd}));
    } else {
      user_.Click(name);
    }
  }

  // Seeded by the test parameter alone, so a failing seed repeats the same choices.
  std::mt19937 dice_{GetParam()};
};

TEST_P(RandomMonkey, TestNeverHandsOverAnUnsoundProgram) {
  user_.AnswerOtherPrompts([](forms::Prompt& box) { box.Choose("OK"); });
  // Stops at the first failing round, because later rounds would only repeat errors from the same
  // state.
  for (int round = 0; round < 100 && !HasFailure(); ++round) {
    for (int step = 0; step < 6; ++step) Act();
    if (dice_() % 25 == 0) Alt('L');
    Alt('T');
  }
  EXPECT_GT(runs_, 10);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomMonkey, testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace quorvel
