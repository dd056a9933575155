// What the servo and the monitors do on the screen, on the simulated input.

#include <algorithm>
#include <vector>

#include "operator/common/access_rights.h"
#include "operator/common/run_style.h"
#include "operator/random/reference/hand_over.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "tests/operator/random/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Loop : public DemoRun {
 protected:
  forms::Color Light(std::string_view name) const { return driver_.Find(name).BackColor(); }

  /// Upper alarm, lower alarm, upper abort, lower abort.
  std::vector<forms::Color> Lights(const std::string& channel) const {
    const std::string prefix = "Rrun" + channel;
    return {Light(prefix + "UAlLite"), Light(prefix + "LAlLite"), Light(prefix + "UAbLite"),
            Light(prefix + "LAbLite")};
  }

  /// Holds the servo, and moves the limits so that the steady input lies that far from their
  /// middle.
  void PutInputAt(float power_ratio) {
    // The first call stores the reference and clicks into hold. Later calls find the hold and
    // scale the same stored copy, so PutInputAt(2.3) followed by PutInputAt(0.1) does not multiply
    // up.
    if (Status() != "Servo Hold") {
      reference_ = RefSpec;
      driver_.Click("RrunRunBut");
    }
    // The input stays and the limits move with the reference. At a ratio of 2.3 a level of 0.04
    // becomes 0.0174, which leaves the input 10 log 2.3 = 3.6 dB above the middle. Lines under
    // 1e-6 are kept as they are.
    std::ranges::transform(reference_, RefSpec.begin(),
                           [&](float level) { return level < 1e-6 ? level : level / power_ratio; });
  }

  /// Starts a test whose pretest can never get within its alarm limits, and runs up to the answer.
  Result MeetDynamicRange(const std::function<void(forms::Prompt&)>& answer) {
    SwitchLimitsOn();
    ChanTbl[1].abort = false;
    if (const Result ready = PressTest(); !ready) return ready;
    PgmTbl.alarm_offset = 0.01;
    driver_.Click("RrunRunBut");
    return AnswerDynamicRange(answer);
  }

  // Registers the answer first, then lets the run go on until the prompt has been met. Each call
  // resets the flag, so one test can answer several prompts in a row.
  Result AnswerDynamicRange(const std::function<void(forms::Prompt&)>& answer) {
    answered_ = false;
    driver_.ExpectPrompt([this, answer](forms::Prompt& menu) {
      EXPECT_EQ(Status(), "Servo Hold");
      answer(menu);
      answered_ = true;
    });
    return WaitFor([this] { return answered_; }, 120s);
  }

  static auto Choose(std::string item) {
    return [item](forms::Prompt& menu) { menu.Choose(item); };
  }

 private:
  LineSpectrum reference_{};
  bool answered_ = false;
};

TEST_F(Loop, WalksThroughItsPhasesToTheFullTest) {
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  std::vector<std::string> seen;
  ASSERT_TRUE(WaitFor(
      [&] {
        // A status is added only when it differs from the last one, and before the phase is
        // checked, so the status of the full test itself still gets in.
        if (seen.empty() || seen.back() != Status()) seen.push_back(Status());
        return RanPhase == RandomPhase::kFullTest;
      },
      60s));
  EXPECT_THAT(seen,
              ElementsAre("A/D Self Cal.", "Input Noise Test", "Servo Loop Test", "Ramp to Pretest",
                          "Pretest Equalize", "Pretest Adj", "Ramp To Full Test", "At Full Test"));
  EXPECT_EQ(TimesLogged("At Pretest"), 1);
  // Logged once the channels have been measured at the full level.
  ASSERT_TRUE(WaitForLog("At Full Test"));
  EXPECT_EQ(TimesLogged("At Full Test"), 1);

  // The profile's integrals are 2.06 in/s and 0.0075 in rms.
  forms::Wait(120s);
  EXPECT_NEAR(Reading("RrunAccelMeter"), kProfileGrms, 0.1);
  EXPECT_NEAR(DatCh1Grms, kProfileGrms, 0.1);
  EXPECT_NEAR(DatCh2Grms, kProfileGrms, 0.1);
  // The meters show more than the rms: velocity three times, 3 * 2.06 = 6.18 in/s, and
  // displacement from peak to peak, 6 * 0.0075 = 0.045 in.
  EXPECT_NEAR(Reading("RrunVelMeter"), 3 * 2.06, 0.2);
  EXPECT_NEAR(Reading("RrunDispMeter"), 6 * 0.0075, 0.011);
  EXPECT_EQ(driver_.Text("KurtStat"), "Fixed 3.0");
  EXPECT_EQ(driver_.Pixels("RrunStatLite").At({6, 30}), forms::kGreen);
  EXPECT_EQ(driver_.Pixels("RrunStatLite").At({6, 10}), forms::kWhite);
  EXPECT_TRUE(Works("RrunUpBut"));

  Vsys.units = Units::kMetric;
  AcsOk[AcsItem::kTestRunningChanges] = false;
  forms::Wait(1s);
  // In metric units the same readings become 6.18 * 0.0254 = 0.157 m/s and 0.045 * 25.4 = 1.14 mm,
  // without a restart of the test.
  EXPECT_NEAR(Reading("RrunVelMeter"), 3 * 2.06 * 0.0254, 0.015);
  EXPECT_NEAR(Reading("RrunDispMeter"), 6 * 0.0075 * 25.4, 0.15);
  EXPECT_FALSE(Works("RrunUpBut"));
}

TEST_F(Loop, ATestBeyondTheAmplifierStopsForGood) {
  for (BreakPoint& point : BkptTbl) point.level *= 30;
  ChanTbl[1].sensitivity = ChanTbl[2].sensitivity = 10;
  PgmParm.pretest_level = -10;
  ASSERT_TRUE(PressTest());
  driver_.Click("RrunRunBut");
  ASSERT_TRUE(WaitForStatus("Low Amplifier Gain", 120s));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
  EXPECT_EQ(TimesLogged("Lo Loop Gain"), 1);
  EXPECT_EQ(TimesLogged("At Full Test"), 0);
}

TEST_F(Loop, AnAlarmIsLoggedOnceAndAnAbortStopsTheTest) {
  using forms::kInactiveBorder, forms::kRed, forms::kYellow;
  constexpr forms::Color kUnarmed = forms::Bgr(0xE0E0E0);
  SwitchLimitsOn();
  ASSERT_TRUE(PressTest());
  // Before the start the upper limits are armed and the lower ones are not, since an input at rest
  // would lie below them.
  EXPECT_THAT(Lights("Ch1"), ElementsAre(kLightYellow, kUnarmed, kLightRed, kUnarmed));
  EXPECT_THAT(Lights("Ch2"), testing::Each(kInactiveBorder));
  EXPECT_FALSE(driver_.Find("RrunCh2AlmLbl").Enabled());

  ASSERT_TRUE(StartToFullTest());
  forms::Wait(60s);
  EXPECT_THAT(Lights("Ch1"), ElementsAre(kLightYellow, kLightYellow, kLightRed, kLightRed));
  EXPECT_EQ(TimesLogged("Ch1 Alarm"), 0);

  // 3.6 dB over the middle crosses the upper alarm but not the upper abort, and ten seconds of it
  // make a single log entry.
  PutInputAt(2.3);
  forms::Wait(10s);
  EXPECT_THAT(Lights("Ch1"), ElementsAre(kYellow, kLightYellow, kLightRed, kLightRed));
  EXPECT_EQ(TimesLogged("Ch1 Alarm"), 1);

  // Switched off and on, the lower limits wait until the input has been within them.
  driver_.Click("RrunAlmOffBut");
  PutInputAt(0.1);
  forms::Wait(10s);
  EXPECT_THAT(Lights("Ch1"), testing::Each(kInactiveBorder));
  EXPECT_FALSE(PgmParm.alarms_on);
  driver_.Click("RrunAlmOffBut");
  forms::Wait(10s);
  EXPECT_THAT(Lights("Ch1"), ElementsAre(kLightYellow, kUnarmed, kLightRed, kUnarmed));
  // The shortened text matches "Alarms off" as well as its counterpart, so two clicks make two
  // entries.
  EXPECT_EQ(TimesLogged("Alarms o"), 2);

  // Two seconds in the middle arm the lower limits again; only then does the drop to a tenth, 10
  // dB down, abort the test.
  PutInputAt(1);
  forms::Wait(2s);
  PutInputAt(0.1);
  ASSERT_TRUE(WaitForStatus("Ch1 Abort", 2s));
  EXPECT_THAT(Lights("Ch1"), ElementsAre(kLightYellow, kYellow, kLightRed, kRed));
}

TEST_F(Loop, Channel2AloneIsWatchedAndDumped) {
  ChanTbl[1].sensitivity = 0;
  ChanTbl[2].abort = PgmTbl.abort_high = PgmParm.alarms_on = true;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  driver_.Click("Label1", {.modifiers = {.shift = true, .ctrl = true}});
  forms::Wait(6s);
  PutInputAt(10);
  ASSERT_TRUE(WaitForStatus("Ch2 Abort", 1s));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_LT(DatCh1Grms, 0.01);
  // Six to seven seconds pass between the click on Label1 and the abort, so 10 to 12 lines mean
  // somewhat less than two a second. A missing file reads as empty and fails the match.
  EXPECT_THAT(host::ReadFile(host::ApplicationFolder() / "Ch2Data.txt").value_or(""),
              testing::MatchesRegex("(\"[0-9:]{8}\",\"[4-7]\\.[0-9]{3}\"\r\n){10,12}"));
}

TEST_F(Loop, DynamicRangeMaxComesBackUntilTheLimitsAreGivenUp) {
  ASSERT_TRUE(MeetDynamicRange([](forms::Prompt& menu) { menu.Dismiss(); }));
  // Dismissing the menu puts the servo back to work, and as the limits are still too narrow the
  // prompt returns for the next answer.
  EXPECT_EQ(TimesLogged("Servo Active"), 1);

  ASSERT_TRUE(AnswerDynamicRange(Choose("DynRngHold")));
  forms::Wait(120s);
  EXPECT_EQ(Status(), "Servo Hold");
  driver_.Click("RrunRunBut");

  ASSERT_TRUE(AnswerDynamicRange(Choose("DynRngLimOff")));
  ASSERT_TRUE(WaitForStatus("At Pretest Level", 5s));
  EXPECT_EQ(TimesLogged("Alarms off"), 1);
  ASSERT_TRUE(StartToFullTest());
}

TEST_F(Loop, DynamicRangeMaxCanShutTheTestDown) {
  ASSERT_TRUE(MeetDynamicRange(Choose("DynRngShtDn")));
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Manual Stop"), 1);
}

TEST_F(Loop, AnAbortBehindDynamicRangeMaxIsNotUndoneByItsAnswer) {
  ASSERT_TRUE(MeetDynamicRange([this](forms::Prompt& menu) {
    // The permitted force drops to 1 while the menu is open, so the abort comes first and the
    // answer after it.
    Vsys = {.payload_weight = 10, .max_random_force = 1, .abort_on_limit = true};
    EXPECT_TRUE(WaitForLog("System Abort"));
    menu.Choose("DynRngKeepTry");
  }));
  forms::Wait(10s);
  EXPECT_EQ(RanPhase, RandomPhase::kStopped);
  EXPECT_EQ(Status(), "System Abort");
  EXPECT_EQ(TimesLogged("Start Test"), 1);
}

TEST_F(Loop, TheSystemMeterShowsTheLoadOnceItIsConfirmed) {
  Vsys = {.payload_weight = 10, .max_random_force = 75};
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  forms::Wait(60s);
  const auto bar_at = [this](double percent) {
    forms::Wait(1s);
    // The bar grows from the bottom while y counts from the top: 77 percent is looked up at y =
    // 23.
    return driver_.Pixels("RrunSysMeter").At({10, 100 - percent});
  };
  driver_.ExpectMenu("Cancel");
  driver_.Click("RrunSysMtrBut");
  EXPECT_NE(bar_at(10), forms::kYellow);
  EXPECT_TRUE(driver_.Find("RrunSysMtrOffLbl").Visible());

  driver_.ExpectMenu();
  driver_.Click("RrunSysMtrBut");
  EXPECT_EQ(bar_at(77), forms::kYellow);
  EXPECT_EQ(bar_at(85), forms::kWhite);
  // The bar ended between 77 and 85 percent of 75, a force of 58 to 64. Against 50 that is 116 to
  // 128 percent, so the bar must reach past 95.
  Vsys.max_random_force = 50;
  EXPECT_EQ(bar_at(95), forms::kRed);
  EXPECT_EQ(Status(), "At Full Test") << "The abort is not switched on.";

  driver_.Click("RrunSysMtrBut");
  EXPECT_NE(bar_at(10), forms::kRed);
}

}  // namespace
}  // namespace quorvel
