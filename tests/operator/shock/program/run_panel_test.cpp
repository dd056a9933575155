/*
 * Works the switches of the shock test screen in a demonstration and checks that lamps, captions
 * and program settings follow. A test opens a program with its own changes, enters the test screen
 * with PressTest() and then clicks. Where a state would take a long run to reach, EvaluationPeer
 * writes it into the run directly. The choices land in the globals PgmParm and Pulse, so they are
 * checked there as well as on the screen.
 */
#include "operator/common/test_state.h"
#include "tests/operator/shock/program/evaluation_peer.h"
#include "tests/operator/shock/run/run_fixture.h"

namespace quorvel {
namespace {

// The digits run blue, green, red, so this is the same colour as forms::Rgb(238, 255, 240).
constexpr forms::Color kWatched = forms::Bgr(0xF0FFEE);
constexpr forms::Color kUnwatched = forms::Bgr(0xC0C0C0);

TEST_F(ShockDemo, TheAlarmSwitchLightsOnlyTheWatchedChannels) {
  ASSERT_NO_FATAL_FAILURE(Open([] {
    ChanTbl[1].alarm = true;
    // Assigning a whole new value also resets the channel's alarm to its default, so channel 2
    // stays unwatched.
    ChanTbl[2] = {.sensitivity = 100};
  }));
  ASSERT_TRUE(PressTest());

  driver_.Click("ShokAlarmOnBut");
  EXPECT_TRUE(PgmParm.alarms_on);
  EXPECT_EQ(driver_.Find("ShokCh1AlLite").BackColor(), kWatched);
  EXPECT_EQ(driver_.Find("ShokCh2AlLite").BackColor(), kUnwatched);
  EXPECT_EQ(TimesLogged(", Alarms on"), 1);

  driver_.Click("ShokAlarmOnBut");
  EXPECT_FALSE(PgmParm.alarms_on);
  EXPECT_EQ(driver_.Find("ShokCh1AlLite").BackColor(), kUnwatched);
  EXPECT_EQ(TimesLogged(", Alarms off"), 1);
}

// The counterpart of the rule that armed alarms block reference steps: with a channel armed and
// the ratio away from 1, the switch answers with a menu and alarms_on stays false.
TEST_F(ShockDemo, AlarmsStayOffWhileAnArmedTestIsOffsetFromItsProgrammedReference) {
  ASSERT_NO_FATAL_FAILURE(Open([] { ChanTbl[1].alarm = true; }));
  ASSERT_TRUE(PressTest());
  EvaluationPeer peer;
  peer.Run().TgtRatio = 0.5F;
  peer.Run().Ch1AlmArmed = true;
  driver_.ExpectMenu("Reference offset must be nill to enable alarms");
  driver_.Click("ShokAlarmOnBut");
  EXPECT_FALSE(PgmParm.alarms_on);
  EXPECT_EQ(TimesLogged(", Alarms on"), 0);

  // Not yet armed, a test may take the alarms at any reference.
  peer.Run().Ch1AlmArmed = false;
  driver_.Click("ShokAlarmOnBut");
  EXPECT_TRUE(PgmParm.alarms_on);
  EXPECT_EQ(driver_.Find("ShokCh1AlLite").BackColor(), kWatched);
}

TEST_F(ShockDemo, BackToTheProgrammedPeakRenamesTheManualPulseOnlyBeforeTheFirstIsCounted) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.channel_panel = false; }));
  ASSERT_TRUE(PressTest());
  EvaluationPeer peer;
  // With no pulse counted the caption follows the reference back to 30.00g. After three it keeps
  // 15.00g, although ratio, step count and readouts return to the programmed peak in both cases.
  const struct {
    int counted;
    const char* caption;
  } cases[] = {{0, "Pu&lse 30.00g"}, {3, "Pu&lse 15.00g"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counted);
    peer.Run().FtPulses = c.counted;
    peer.Run().TgtRatio = 0.5F;
    peer.Run().RefOfsSteps = 4;
    driver_.Find("ShokRunBut").SetCaption("Pu&lse 15.00g");
    driver_.Find("BacToFullBut").SetVisible(true);
    driver_.Click("BacToFullBut");
    EXPECT_EQ(peer.Run().TgtRatio, 1);
    EXPECT_EQ(peer.Run().RefOfsSteps, 0);
    EXPECT_EQ(driver_.Text("ShokDmdAcc"), "30.00");
    EXPECT_EQ(driver_.Text("DetRef"), "30.00");
    EXPECT_FALSE(driver_.Find("BacToFullBut").Visible());
    EXPECT_FALSE(driver_.Find("BakToFullBut").Visible());
    EXPECT_EQ(RunButton(), c.caption);
  }
}

// The button on show names the polarity it will set, not the present one, and gives way to the
// other once clicked.
TEST_F(ShockDemo, TheVisiblePolarityButtonSelectsItsOwnPolarity) {
  // A program in polarity B offers A.
  ASSERT_NO_FATAL_FAILURE(Open([] { Pulse.polarity_a = false; }));
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(Works("PolarityABut"));

  driver_.Click("PolarityABut");
  EXPECT_TRUE(Pulse.polarity_a);
  EXPECT_TRUE(Works("PolarityBBut"));
  EXPECT_FALSE(driver_.Find("PolarityABut").Visible());

  driver_.Click("PolarityBBut");
  EXPECT_FALSE(Pulse.polarity_a);
  EXPECT_TRUE(Works("PolarityABut"));
}

TEST_F(ShockDemo, TheMetersSwitchBetweenControlAndChannelsAndTheProgramKeepsTheChoice) {
  ASSERT_NO_FATAL_FAILURE(Open([] { PgmParm.channel_panel = false; }));
  ASSERT_TRUE(PressTest());

  // The choice is written to PgmParm at the click, with no separate save.
  driver_.Click("ChannelPanelBut");
  EXPECT_TRUE(driver_.Find("ChannelPanel").Visible());
  EXPECT_FALSE(driver_.Find("ControlPanel").Visible());
  EXPECT_TRUE(PgmParm.channel_panel);

  driver_.Click("ControlPanelBut");
  EXPECT_TRUE(driver_.Find("ControlPanel").Visible());
  EXPECT_FALSE(PgmParm.channel_panel);
}

TEST_F(ShockDemo, TheFullTestClockCountsAutomaticFiringAndIsResetOnlyWhenAsked) {
  ASSERT_NO_FATAL_FAILURE(Open([] {
    PgmParm.end_by_count = false;
    PgmParm.total_time = "00:00:20";
    PgmParm.repetition_seconds = 2;
  }));
  ASSERT_TRUE(PressTest());
  driver_.Click("ShokRunBut");
  // Zero-padded times of equal width sort as text in the order of time, so the strings can be
  // compared directly.
  ASSERT_TRUE(WaitFor([this] { return driver_.Text("FullTstTime") >= "00:00:20"; }, Seconds(180)));

  // The reset asks through a menu: choosing Cancel leaves the clock alone, and only the entry that
  // names the reset sets it to zero.
  driver_.ExpectMenu("Cancel");
  driver_.Click("FullTstRstBut");
  EXPECT_NE(driver_.Text("FullTstTime"), "00:00:00");
  driver_.ExpectMenu("Reset the Full Test Timer?");
  driver_.Click("FullTstRstBut");
  EXPECT_EQ(driver_.Text("FullTstTime"), "00:00:00");

  // A timed test ends near its time, without counting pulses.
  ASSERT_TRUE(WaitForRunButton(" Au&to Run", Seconds(60)));
  // The clock has counted up again from the reset. 18 s is one 2 s repetition short of the
  // programmed 20 s.
  EXPECT_GE(driver_.Text("FullTstTime"), "00:00:18");
}

}  // namespace
}  // namespace quorvel
