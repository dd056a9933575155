/*
 * Works the buttons and keys of the run screen as an operator would and checks the frequency,
 * level, log and run state that follow. Each test first sets the program, then opens the screen
 * with PressTest and, where the servo is needed, goes on with StartToFullTest. Driver calls and
 * waits then alternate, because held buttons, sweeps and dwells take effect as time passes.
 * Settings are made before PressTest, as the run starts from them.
 */
#include "operator/common/program_format.h"
#include "platform/host/files.h"
#include "tests/operator/sine/run/record_actions.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;

constexpr char kDown[] = "FrqLeftAroBut(0)", kUp[] = "FrqRightAroBut(0)";
constexpr forms::Point kOffTheButton{-300, -300};

TEST_F(SineDemo, AFrequencyArrowStepsByBandAndOnlyAManualDriveLeavesTheProfile) {
  SetProfile({{10.05F, 1}, {10.3F, 1}});
  PgmParm.sweep_on = false;
  ASSERT_TRUE(PressTest());
  const auto after = [this](const char* button) {
    driver_.Click(button);
    return Frequency();
  };
  // Under servo control the frequency is already at the lower end of the profile and stays there.
  // In manual drive the step depends on the band: 0.1 from 10.05 Hz, but 0.01 below 10 Hz.
  EXPECT_EQ(after(kDown), 10.05);
  driver_.Click("SrunServoManBut");
  EXPECT_EQ(after(kDown), 9.95);
  EXPECT_EQ(after(kDown), 9.94);
  driver_.Click(kUp, {.button = forms::MouseButton::kRight});
  EXPECT_EQ(Frequency(), 10);

  // 70 seconds are enough for a held arrow to run to its end, which is 2 or 10000 Hz in manual
  // drive and the end of the profile under servo control.
  const auto held = [this](const char* button) {
    driver_.MouseDown(button);
    forms::Wait(70s);
    driver_.MouseUp(button);
    return Frequency();
  };
  EXPECT_EQ(held(kDown), 2);
  EXPECT_EQ(held(kUp), 10000);
  driver_.Click("SrunServoServoBut");
  // The manual drive left the frequency at 10000 Hz, above the profile, so the upward arrow has
  // nowhere to go until the downward one has brought it back.
  EXPECT_FALSE(Works(kUp));
  EXPECT_EQ(held(kDown), 10.05);
  EXPECT_EQ(held(kUp), 10.3);
}

TEST_F(SineDemo, SlidingOffAnArrowIsOneClickOfThatArrow) {
  SetProfile({{100, 5}, {400, 5}});
  ASSERT_TRUE(PressTest());
  driver_.Click("FrqRightAroBut(2)");
  ASSERT_TRUE(StartToFullTest());
  EXPECT_EQ(driver_.Focus(), "SrunStopBut") << "a stray key would change a setting";
  driver_.Click("FrqManBut");
  // The pointer leaves while the button is down and is released elsewhere. The wait in between
  // would let a held arrow repeat, so a single step, 400 to 399 Hz or 5 to 5.1 g, shows that
  // leaving ended the hold.
  const auto slide_off = [this](const char* button) {
    driver_.MouseDown(button);
    for (int move = 1; move < 5; ++move) driver_.MouseMove(button, {-300.0 * move, -300});
    forms::Wait(1s);
    driver_.MouseUp(button, {.at = kOffTheButton});
    forms::Wait(1s);
  };
  slide_off(kDown);
  EXPECT_EQ(Frequency(), 399);
  slide_off("SrunServoUpAro");
  EXPECT_EQ(Reading("SrunDmdAcc"), 5.1);
}

TEST_F(SineDemo, ASweepStopsTurnsAndEndsAfterItsCycles) {
  // At 4 octaves a minute, 15 seconds lead from 100 to 200 Hz, and the 2 octaves back from 400 Hz
  // take 30 seconds, which the limit of 35 allows for.
  PgmTbl.sweep_rate = 4;
  PgmParm.schedule = Schedule::kSweepCycles;
  PgmParm.sweep_cycles = 1;
  PgmParm.single_sweep = true;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  driver_.Click(kUp);
  EXPECT_FALSE(Works("SrunServoUpAro"));
  EXPECT_FALSE(Works("FrqManBut"));
  forms::Wait(15s);
  driver_.Click("FrqRightAroBut(1)");
  // Time passes after the stop so that a sweep still running would move well away from 200 Hz.
  forms::Wait(5s);
  EXPECT_NEAR(Frequency(), 200, 1);
  EXPECT_TRUE(Works("SrunServoUpAro"));

  driver_.Click(kUp);
  ASSERT_TRUE(WaitForLog("Stop Sweep", 2));
  forms::Wait(5s);
  EXPECT_EQ(Frequency(), 400);
  // The way up is half a cycle. The single sweep ends there without ending the test, and the way
  // down completes the one cycle that the schedule asks for.
  EXPECT_EQ(Reading("SweepCycCtr"), 0.5);
  EXPECT_EQ(ScrnRunState, RunState::kRunning);

  driver_.Click(kDown);
  ASSERT_TRUE(WaitForLog("Timer Reset", 1, 35s));
  EXPECT_EQ(ScrnRunState, RunState::kIdle);
  EXPECT_EQ(Reading("SweepCycCtr"), 1);

  driver_.ExpectMenu("Zero");
  driver_.Click("SweepCycRst");
  EXPECT_EQ(Reading("SweepCycCtr"), 0);
  EXPECT_EQ(driver_.Text("CycleCtrLbl"), "Sweep Cycles Accum.");
}

TEST_F(SineDemo, ARunKeepsItsOwnCycleCountAndLeavesTheProgrammedOne) {
  // Differs from the run's own count of 0, so a count written over the programmed number would
  // show in the program or in either of the two stored files.
  constexpr double kTyped = 3;
  PgmParm.schedule = Schedule::kNone;
  PgmParm.sweep_cycles = kTyped;
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  EXPECT_EQ(Reading("SweepCycCtr"), 0);
  ASSERT_TRUE(Stop());
  SaveAs(driver_, kSineRecords, "Cycles");
  EXPECT_EQ(PgmParm.sweep_cycles, kTyped);
  for (const RecordFiles& record : {kSineRecords.LastTest(), SavedAs(kSineRecords, "Cycles")}) {
    const std::optional<TestProgram> stored =
        ParseProgram(TestKind::kSine, host::ReadFile(record.program).value_or(""), {});
    ASSERT_TRUE(stored) << record.program;
    EXPECT_EQ(stored->parameters.sweep_cycles, kTyped) << record.program;
  }
}

TEST_F(SineDemo, ASteppedTestMovesOnePointAClickAtRestAndRunning) {
  SetProfile({{20, 1}, {50, 2}, {100, 4}});
  PgmTbl.sweep_mode = SwpMode::kStepBreakPoint;
  // A stepped test takes its rate as seconds of dwell. The wait below is twice as long, so it also
  // shows that the frequency stays at the clicked point while the sweep is off.
  PgmTbl.sweep_rate = 60;
  PgmParm.sweep_on = false;
  ASSERT_TRUE(PressTest());
  driver_.Click(kUp);
  EXPECT_EQ(Frequency(), 50);
  ASSERT_TRUE(StartToFullTest());
  driver_.Click(kDown);
  forms::Wait(120s);
  EXPECT_EQ(Frequency(), 20);
  EXPECT_NEAR(Reading("SrunAccelMeter"), 1, 0.01);
}

TEST_F(SineDemo, TheRateButtonsKeepToWhatTheServoCanFollow) {
  const struct {
    SwpMode mode;
    double rate;
    const char* button;
    // The limits follow from the profile's start at 5 Hz. In the stepped modes the rate is a dwell
    // time, so the button named Slow lowers the number, down to 2 seconds.
    double limit;
  } kCases[] = {{SwpMode::kLog, 9.5, "SweepRateFast", 10},
                {SwpMode::kLinear, 0.5, "SweepRateFast", 5.0 / 6},
                {SwpMode::kStepBreakPoint, 3, "SweepRateSlow", 2},
                {SwpMode::kStep1Hz, 3, "SweepRateSlow", 2}};
  SetProfile({{5, 0.1F}, {50, 1}});
  for (const auto& test : kCases) {
    PgmTbl.sweep_mode = test.mode;
    PgmTbl.sweep_rate = test.rate;
    ASSERT_TRUE(PressTest());
    // Eight clicks are more than any case needs, so the reading shows the limit and not merely the
    // last step.
    for (int click = 0; click < 8; ++click) driver_.Click(test.button);
    EXPECT_NEAR(Reading("SrunSweepRate"), test.limit, 0.001);
    driver_.Click("SweepRatePgm");
    EXPECT_EQ(Reading("SrunSweepRate"), test.rate);
    // Each case changes the mode and rate, which the next PressTest has to take up afresh.
    ASSERT_TRUE(Exit());
  }
}

TEST_F(SineDemo, AManualDriveStartsAndEndsWithTheGainArrows) {
  PgmParm.servo_on = false;
  Vsys.abort_on_limit = true;
  ASSERT_TRUE(PressTest());
  EXPECT_FALSE(Works("SrunServoOnBut"));
  driver_.MouseDown("SrunServoUpAro");
  forms::Wait(30s);
  driver_.MouseUp("SrunServoUpAro");
  forms::Wait(5s);
  // The arrow was held for 30 seconds, yet the log must have one line for the whole hold and not
  // one for each step.
  EXPECT_EQ(TimesLogged("Man. Gain up"), 1);
  EXPECT_NEAR(Reading("SrunAccelMeter"), 32767 / 50.0, 0.1);
  EXPECT_FALSE(Works("SrunServoServoBut"));
  EXPECT_FALSE(driver_.Find("SrunSysMtrAbt").Visible())
      << "The meter is off, so no abort can come.";

  driver_.MouseDown("SrunServoDnAro");
  // The arrow stays down until the drive has reached zero, since it is this that ends the run.
  // Releasing it earlier would leave the run going.
  ASSERT_TRUE(WaitForLog("Man. Gain off"));
  driver_.MouseUp("SrunServoDnAro");
  EXPECT_EQ(ScrnRunState, RunState::kIdle);
}

TEST_F(SineDemo, TheArrowKeysWorkOnlyWhileTheyAreSwitchedOn) {
  ASSERT_TRUE(PressTest());
  driver_.Click("ArrowsKey");
  driver_.Press(Key::kUp);
  // Under servo control the up key must not start a drive, although the right key already moves
  // the frequency at rest.
  EXPECT_EQ(ScrnRunState, RunState::kIdle) << "The servo is started by Start.";
  driver_.Press(Key::kRight);
  EXPECT_EQ(Frequency(), 101);
  driver_.Click("ArrowsKey");
  driver_.Press(Key::kRight);
  EXPECT_EQ(Frequency(), 101);

  // A STOP at rest leaves nothing behind that would end the next run.
  driver_.Click("SrunStopBut");
  driver_.Click("SrunServoManBut");
  driver_.Click("ArrowsKey");
  driver_.KeyDown(Key::kUp);
  forms::Wait(30s);
  driver_.KeyUp(Key::kUp);
  // The drive is already at its upper end, so further presses change neither the reading nor the
  // number of log lines.
  for (int press = 0; press < 5; ++press) driver_.Press(Key::kUp);
  forms::Wait(5s);
  EXPECT_EQ(TimesLogged("Man. Gain up"), 1);
  EXPECT_NEAR(Reading("SrunAccelMeter"), 32767 / 50.0, 0.1);
}

TEST_F(SineDemo, AnUpKeyThatIsHeldThroughAnAbortStartsNothing) {
  PgmParm.servo_on = false;
  Vsys.abort_on_limit = true;
  // Small weights and a small force rating let the rising drive reach the limit soon.
  Vsys.payload_weight = Vsys.armature_weight = 5;
  Vsys.max_sine_force = 10;
  ASSERT_TRUE(PressTest());
  driver_.ExpectMenu("SysStatMtrChk");
  // The abort comes from the system meter, so the meter must be switched on before the drive
  // rises.
  driver_.Click("SrunSysMtrBut");
  driver_.Click("ArrowsKey");
  // Presses 40 ms apart for 16 seconds imitate the repeats of a held key. They go on after the
  // abort, where each one could be taken for a new start.
  for (int repeat = 0; repeat < 400; ++repeat) {
    driver_.Press(Key::kUp);
    forms::Wait(40ms);
  }
  EXPECT_EQ(TimesLogged("Sys. Abort"), 1);
  EXPECT_EQ(TimesLogged("Man. Gain up"), 1);

  // After a pause of 2 seconds without a press the key counts as released, and the next press may
  // start the drive again.
  forms::Wait(2s);
  driver_.Press(Key::kUp);
  EXPECT_EQ(TimesLogged("Man. Gain up"), 2);
}

}  // namespace
}  // namespace quorvel
