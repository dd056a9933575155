/*
 * Checks that a sine run starts, stops and stays stopped as its interlocks demand: STOP and Esc,
 * the emergency stop, the external run input, a lost engine or unit, a port in use and a failed
 * start. Most tests press Test, bring the run to full level, make one thing happen on the bench or
 * to the engine process, and wait for the shutdown to end. They then judge by the run state, the
 * commands sent to the unit, the log and the time of the last sound. The parameterised fixtures
 * inherit the helpers of SineInterlocks.
 */
#include <time.h>

#include <regex>
#include <thread>

#include "library/operator_side.h"
#include "operator/common/calibration.h"
#include "operator/common/interface_unit.h"
#include "operator/common/messages.h"
#include "platform/serial/port.h"
#include "platform/text/times.h"
#include "tests/operator/sine/run/run_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using forms::Key;

class SineInterlocks : public SineRig {
 protected:
  /// For long enough that any start under way would have made itself heard.
  void ExpectNothingStarts() {
    // Counted before the wait, so connections from earlier in the test do not matter and only a
    // new PH fails the check.
    const int connections = TimesSent("PH");
    forms::Wait(2s);
    EXPECT_EQ(ScrnRunState, RunState::kIdle);
    EXPECT_EQ(TimesSent("PH"), connections);
    EXPECT_FALSE(bench_.unit.DriveConnected());
    EXPECT_EQ(brantle::FetchStats()[brantle::MasterVol], 0);
  }

  /// And waits until the screen has seen it.
  Result SwitchRunInput(bool run) {
    bench_.unit.SetExternalRun(run);
    const char* const shown = run ? "External Run" : "External Off";
    // Waiting for the text matters when the input is switched twice in a row: without it the
    // screen could miss the first change altogether.
    return WaitFor([&] { return driver_.Text("ExtRunLite") == shown; });
  }

  /// Runs `action` once, `delay` from now, whatever the screen is waiting in.
  void After(std::chrono::milliseconds delay, std::function<void()> action) {
    later_.OnTimer = [this, action] {
      // Off before the action runs, because an action may itself wait, and the next tick would
      // then run it a second time.
      later_.SetEnabled(false);
      action();
    };
    // There is one timer, so a second call before the first has fired replaces its action.
    later_.SetInterval(delay);
    later_.Restart();
  }

 private:
  forms::Timer later_{1s};
};

TEST_F(SineInterlocks, StopAtAnyMomentOfTheBringUpLeavesTheScreenIdle) {
  ASSERT_TRUE(PressTest());
  const auto mixer_asked = [] { return brantle::FetchStats()[brantle::MasterVol] > 0; };
  // Three stages of the bring-up: straight after the click, once the connection has been sent, and
  // once the mixer is turned up. At each of them the run state must still be kHandshake.
  const std::function<bool()> kMoments[] = {[] { return true; },
                                            [this] { return TimesSent("PH") > 0; }, mixer_asked};
  for (const auto& moment : kMoments) {
    driver_.Click("SrunServoOnBut");
    ASSERT_TRUE(WaitFor(moment));
    ASSERT_EQ(ScrnRunState, RunState::kHandshake);
    driver_.Press(Key::kEscape);
    ASSERT_TRUE(WaitForEndOfStop());
    ExpectNothingStarts();
  }
  // Looks back over the attempts just stopped: none of them may have moved the table.
  EXPECT_LT(rig::Peak(bench_.Last(15s).g[0]), 0.01);

  ASSERT_TRUE(StartToFullTest());
  // Taken before Stop(), which returns only after the shutdown, so the second allowed below runs
  // from the press itself.
  const rig::Instant pressed = host::Now();
  ASSERT_TRUE(Stop());
  EXPECT_LT(bench_.LastSound() - pressed, 1s);
  ExpectNothingStarts();
}

TEST_F(SineInterlocks, NothingStartsInsideAShutdown) {
  PgmParm.servo_on = false;
  ASSERT_TRUE(PressTest());
  driver_.Click("ArrowsKey");
  // Pressed while the run is still coming up. The drive must stay below 1.1, and the forty presses
  // may leave one log line in all.
  for (int press = 0; press < 40; ++press) driver_.Press(Key::kUp);
  EXPECT_LT(brantle::FetchStats()[brantle::SineDrvL], 1.1) << "Wound up behind the bring-up.";
  ASSERT_TRUE(WaitFor([] { return ScrnRunState == RunState::kRunning; }));
  EXPECT_EQ(TimesLogged("Man. Gain up"), 1);

  // Stop() holds the test until the shutdown is over, so these presses have to come from a timer
  // that fires in the middle of it. The count of gain lines below shows that neither the key nor
  // the button got through.
  After(1500ms, [this] {
    EXPECT_FALSE(Works("SrunExitBut"));
    driver_.Click("ArrowsKey");
    driver_.Press(Key::kUp);
    driver_.Click("SrunServoUpAro");
  });
  ASSERT_TRUE(Stop());
  ExpectNothingStarts();
  EXPECT_EQ(TimesLogged("Man. Gain up"), 1);
}

TEST_F(SineInterlocks, TheEmergencyStopEndsTheRunOnceAndHoldsUpTheNext) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const rig::Instant pressed = host::Now();
  bench_.unit.SetEmergencyStop(true);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_LT(bench_.LastSound() - pressed, 1s);
  // A held emergency stop must not lead to a second shutdown, so the cut is sent exactly once.
  EXPECT_EQ(TimesSent("PL"), 1);
  EXPECT_EQ(driver_.Find("EStopStat").BackColor(), forms::kRed);

  const int connections = TimesSent("PH");
  // Continue is pressed with the emergency stop still held: the start has to wait in the handshake
  // without connecting, and the sweep button must not move the frequency.
  driver_.Click("SrunServoCntBut");
  driver_.Click("FrqRightAroBut(0)");
  forms::Wait(6s);
  EXPECT_EQ(Frequency(), 100) << "Swept with no drive.";
  EXPECT_EQ(ScrnRunState, RunState::kHandshake);
  EXPECT_EQ(TimesSent("PH"), connections);
  // The waiting start goes on by itself once the stop is released. It is the same emergency stop
  // throughout, so its log line still appears once.
  bench_.unit.SetEmergencyStop(false);
  ASSERT_TRUE(WaitForLog("At Full Test", 2));
  EXPECT_EQ(TimesLogged("Emerg. Stop"), 1);
  EXPECT_EQ(TimesLogged("Svo. Loop"), 0);
}

TEST_F(SineInterlocks, ABriefEmergencyStopEndsABringUpThatHasConnectedTheAmplifier) {
  ASSERT_TRUE(PressTest());
  driver_.Click("SrunServoOnBut");
  ASSERT_TRUE(WaitFor([] { return brantle::FetchStats()[brantle::MasterVol] > 0; }));
  bench_.unit.SetEmergencyStop(true);
  // Released with no wait in between, so by the screen's next look the input may be back to
  // normal. The bring-up must end all the same.
  bench_.unit.SetEmergencyStop(false);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Emerg. Stop"), 1);
  // 4500 is the watchdog time of a run at full level, so any other value shows that the bring-up
  // never got that far.
  EXPECT_NE(brantle::FetchStats()[brantle::WatchdogMs], 4500) << "The run began.";
}

TEST_F(SineInterlocks, AHangSilencesTheShakerAndIsNoTestTime) {
  SetRunTime("00:00:08");
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  const rig::Instant hung = host::Now();
  // Unlike forms::Wait(), this blocks the thread and the screen with it. Nine seconds outlast the
  // run time of eight, so if the hang counted as test time the run would end with a Timer Shutdn
  // line.
  std::this_thread::sleep_for(9s);
  EXPECT_LT(bench_.LastSound() - hung, 7s);
  driver_.AnswerOtherPrompts([](forms::Prompt& box) { box.Choose("OK"); });
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_EQ(TimesLogged("Timer Shutdn"), 0);
  // Comparing the texts works because hh:mm:ss has a fixed width, where alphabetical order is the
  // order in time.
  EXPECT_LT(driver_.Text("SrunFullTstTime"), "00:00:07");
}

// One way to lose the engine or the unit during a run, with the title of the box that must tell of
// it. The time allowed runs from the loss until the run state is idle, not until the box is
// answered.
struct Loss {
  const char* name;
  std::function<void(rig::Bench&)> happen;
  const char* box;
  bool engine;  ///< The engine was lost, and the log says so.
  rig::Seconds shut_down_within;
};

/// The comments of the shown log whose line has lost its values or its full-test time. A comment
/// wider than its column may push the rest of its line to the right, but not off it.
std::vector<std::string> CommentsCutFromTheirValues(const std::string& log) {
  // An event is a digit, three spaces and a comment that starts with neither a digit nor a space.
  // The first group takes the comment up to the tab, the second whatever is left of the line.
  static const std::regex event(R"(\d {3}([^\t\d ][^\t\r\n]*)([^\r\n]*))");
  // A whole line goes on with a tab, four or five numbers, another tab and a time. With the time
  // 00:01:05 cut off the end, the comment is returned.
  static const std::regex rest(R"(\t(?: *[\d.]+){4,5}\t\d\d:\d\d:\d\d)");
  std::vector<std::string> cut;
  for (auto line = std::sregex_iterator(log.begin(), log.end(), event);
       line != std::sregex_iterator(); ++line) {
    if (!std::regex_match((*line)[2].str(), rest)) cut.push_back((*line)[1]);
  }
  return cut;
}

// GoogleTest finds this by its argument type, so it has to stay in the namespace of Loss. Failures
// then show the case's name instead of its bytes.
void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.name; }

class SineLostLink : public SineInterlocks, public testing::WithParamInterface<Loss> {};

TEST_P(SineLostLink, StopsTheTableAndTheTestCanGoOn) {
  const Loss& loss = GetParam();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  std::string title;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    title = box.Title();
    // Checked while the box is open, because the meter must already be at zero when the operator
    // reads the message.
    EXPECT_EQ(Reading("SrunAccelMeter"), 0) << "Shows a level that the table no longer has.";
    box.Choose("OK");
  });

  const auto full_test = [this] { return *text::ParseHms(driver_.Text("SrunFullTstTime")); };
  const Seconds before = full_test();
  const host::Instant lost = host::Now();
  // The latest possible time stands for not yet. The timer then keeps the earliest moment at which
  // it saw the idle state, and a run that never became idle fails the limit.
  host::Instant shut_down = host::Instant::max();
  forms::Timer watch(10ms);
  watch.OnTimer = [&] {
    if (ScrnRunState == RunState::kIdle) shut_down = std::min(shut_down, host::Now());
  };
  watch.SetEnabled(true);
  loss.happen(bench_);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_LT(shut_down - lost, loss.shut_down_within);
  EXPECT_TRUE(WaitForStillTable(1s));
  // A silent unit counts no cut at all; in the other cases there must be exactly one. The
  // std::string is needed because comparing two char pointers would compare addresses.
  EXPECT_EQ(TimesSent("PL"), loss.name == std::string("UnitSilent") ? 0 : 1);
  if (loss.engine) {
    EXPECT_LE(full_test() - before, 2s) << "Counted with no drive.";
  }
  // The box may come up only after the shutdown has ended, so its title is waited for.
  ASSERT_TRUE(WaitFor([&] { return !title.empty(); }));
  EXPECT_EQ(title, loss.box);
  EXPECT_EQ(TimesLogged("Drvr Sht Dn"), loss.engine ? 1 : 0);
  EXPECT_EQ(TimesLogged("Reloading Engine - B"), loss.engine ? 1 : 0);
  EXPECT_THAT(CommentsCutFromTheirValues(Log()), testing::IsEmpty());

  // Needed after the UnitSilent case, where Continue could not reach the unit otherwise.
  bench_.unit.SetSilent(false);
  ASSERT_TRUE(WaitFor([this] { return Works("SrunServoCntBut"); }));
  driver_.Click("SrunServoCntBut");
  ASSERT_TRUE(WaitForLog("At Full Test", 2));
  EXPECT_LT(rig::Peak(Record(3s).g[0]), 1.3);
}

// A suspended engine still exists as a process and merely stops answering, which takes longer to
// notice than one that has ended: 4 s are allowed against 1 s.
INSTANTIATE_TEST_SUITE_P(
    , SineLostLink,
    testing::Values(Loss{"EngineKilled", [](auto&) { KillEngine(); }, "Message 7009", true, 1s},
                    Loss{"EngineSuspended",
                         [](auto& bench) { bench.Suspend(brantle::EngineProcessId()); },
                         "Message 7009", true, 4s},
                    Loss{"UnitSilent", [](auto& bench) { bench.unit.SetSilent(true); },
                         "Message 7001", false, 3.5s},
                    Loss{"UnitMissedThePc", [](auto& bench) { bench.unit.TripPcWatch(); },
                         "Message 7002", false, 1s}),
    [](const auto& loss) { return loss.param.name; });

// A cause for which the unit itself cuts the drive. Where there is no log line or no box the text
// is empty, never null, since the test looks at its first character or compares it with the title.
struct Race {
  const char* name;
  rig::Interlock interlock;
  const char* logged;  ///< The cause's line in the log, if it has one.
  const char* box;     ///< The box that tells of it, if any.
};

void PrintTo(const Race& race, std::ostream* out) { *out << race.name; }

// The unit's cut stills the table at once, and the loop can find it open before the unit's next
// answer says why. An answer framed just before the cut is the worst case: it says all is well.
class SineInterlockRace : public SineInterlocks, public testing::WithParamInterface<Race> {};

TEST_P(SineInterlockRace, TheInterlockAndNotTheOpenLoopIsTheCause) {
  const Race& race = GetParam();
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  std::string title;
  driver_.AnswerOtherPrompts([&](forms::Prompt& box) {
    // Titles are added up, so a second box, or one where none belongs, makes the text differ from
    // the expected one.
    title += box.Title();
    box.Choose("OK");
  });
  host::Instant tripped = host::Instant::max();
  forms::Timer watch(5ms);
  watch.OnTimer = [&] {
    // The trip waits for the unit's next status answer, so its time is not known beforehand. The 5
    // ms timer notes the first moment at which the drive is found disconnected.
    if (!bench_.unit.DriveConnected()) tripped = std::min(tripped, host::Now());
  };
  watch.SetEnabled(true);

  bench_.unit.TripWhileAnswering(std::string(unit_command::kStatus), race.interlock);
  ASSERT_TRUE(WaitForEndOfStop());
  EXPECT_LT(bench_.LastSound() - tripped, 1s);
  EXPECT_EQ(TimesLogged("Svo. Loop"), 0) << Log();
  EXPECT_EQ(TimesLogged("Low Loop Gain"), 0) << Log();
  if (*race.logged != 0) {
    EXPECT_EQ(TimesLogged(race.logged), 1) << Log();
  }
  EXPECT_TRUE(WaitFor([&] { return title == race.box; })) << title;
}

INSTANTIATE_TEST_SUITE_P(
    , SineInterlockRace,
    testing::Values(Race{"EmergencyStop", rig::Interlock::kEmergencyStop, "Emerg. Stop", ""},
                    Race{"UnitMissedThePc", rig::Interlock::kPcWatch, "", "Message 7002"}),
    [](const auto& race) { return race.param.name; });

TEST_F(SineInterlocks, TheRunInputStartsAndStopsOnlyAnArmedTest) {
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  bench_.unit.SetExternalRun(true);
  // The input already says run, but nothing has been armed yet.
  ExpectNothingStarts();
  ASSERT_TRUE(SwitchRunInput(false));

  driver_.Click("SrunServoOnBut");
  forms::Wait(2s);
  // With external start on, the button arms the test and leaves the start to the input.
  EXPECT_EQ(ScrnRunState, RunState::kArmed);
  // STOP leaves the input armed, so Esc stays with STOP.
  for (int press = 0; press < 2; ++press) driver_.Press(Key::kEscape);
  EXPECT_EQ(TimesLogged("Man. Sht Dn"), 2);
  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(WaitForLog("At Full Test"));

  // Back to run inside the shutdown: that has to wait for its end.
  After(2000ms, [this] { bench_.unit.SetExternalRun(true); });
  bench_.unit.SetExternalRun(false);
  ASSERT_TRUE(WaitForLog("At Full Test", 2, 30s));
  EXPECT_EQ(TimesLogged("Ext. Stop"), 1);
  EXPECT_EQ(TimesLogged("Ext. Run"), 2);

  // The input still says run after STOP, and that alone must not start another test.
  ASSERT_TRUE(Stop());
  ExpectNothingStarts();
}

TEST_F(SineInterlocks, TheRunInputStopsAnyRunAndStartsNoneBehindTheUnitsMessage) {
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  bench_.unit.SetExternalRun(true);
  driver_.Click("SrunServoCntBut");
  ASSERT_TRUE(WaitForLog("At Full Test"));
  // This run was begun with the Continue button, yet the input must be able to stop it too.
  bench_.unit.SetExternalRun(false);
  ASSERT_TRUE(WaitForLog("Ext. Stop"));
  ASSERT_TRUE(WaitForEndOfStop());

  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(StartToFullTest());
  driver_.ExpectPrompt([this](forms::Prompt& box) {
    // The unit has to answer again first, or the screen could not see the input change and
    // SwitchRunInput() would time out. Even a fresh change from off to run must start nothing
    // while the box is open.
    bench_.unit.SetSilent(false);
    EXPECT_TRUE(SwitchRunInput(false) && SwitchRunInput(true));
    ExpectNothingStarts();
    box.Choose("OK");
  });
  bench_.unit.SetSilent(true);
  ASSERT_TRUE(WaitForEndOfStop());
}

TEST_F(SineInterlocks, StopInsideAShutdownsOwnBoxCallsOffAWaitingRunInput) {
  PgmParm.external_start = true;
  ASSERT_TRUE(PressTest());
  bench_.unit.SetExternalRun(true);
  ASSERT_TRUE(StartToFullTest());

  forms::Timer last_step(10ms);
  last_step.OnTimer = [&] {
    // LineIn2 is 21959 in a run and falls to zero in the shutdown, so the engine is killed late in
    // a shutdown that the input has already begun.
    if (brantle::FetchStats()[brantle::LineIn2] != 0) return;
    last_step.SetEnabled(false);
    KillEngine();
  };
  last_step.SetEnabled(true);
  driver_.ExpectPrompt([this](forms::Prompt& box) {
    EXPECT_THAT(box.Text(), testing::HasSubstr("Engine is gone"));
    EXPECT_TRUE(SwitchRunInput(true));
    // The input has just asked for a new run, which waits for the shutdown to end. STOP has to
    // call it off, so the one Ext. Run line is that of the first start.
    driver_.Click("SrunStopBut");
    box.Choose("OK");
  });
  driver_.ExpectBox("Exit to Program screen");
  bench_.unit.SetExternalRun(false);
  ASSERT_TRUE(WaitForEndOfStop());
  ASSERT_TRUE(WaitFor([this] { return Works("SrunServoCntBut"); }));
  ExpectNothingStarts();
  EXPECT_EQ(TimesLogged("Ext. Run"), 1);
}

TEST_F(SineInterlocks, StopCutsTheDriveAtOnceDuringACaptureRefresh) {
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // Half hours go by as the time zone moves the minute hand onto the mark and off it.
  const auto pass_minute = [this](int minute) {
    const auto now = std::chrono::floor<Seconds>(host::WallNow()).time_since_epoch();
    // At 14:47:20 UTC, minute 30 gives 14:17:10, and without the whole hours 17:10. A zone that
    // far behind UTC shows 14:30:10, ten seconds into the wanted minute.
    const auto behind = (now - std::chrono::minutes(minute) - 10s) % 1h;
    const rig::ScopedVariable zone("TZ", "ZZZ" + text::Hms(behind));
    // The C library may keep the old zone until it is told to read TZ again.
    tzset();
    const std::string shown = ":" + std::to_string(minute) + ":";
    return WaitFor([&] { return driver_.Text("SrunClock").find(shown) != std::string::npos; });
  };
  const auto refresh = [&] {
    const int captures = bench_.CaptureStarts();
    // Goes on and off the mark up to 13 times and stops at the first new capture.
    for (int mark = 0; mark < 13 && bench_.CaptureStarts() == captures; ++mark) {
      if (!pass_minute(30) || !pass_minute(31)) return false;
    }
    return bench_.CaptureStarts() > captures;
  };

  ASSERT_TRUE(refresh());
  // The refresh itself must not disturb the run: the table keeps its 1 g.
  EXPECT_NEAR(rig::Peak(Record(7s).g[0]), 1, 0.05);
  EXPECT_EQ(ScrnRunState, RunState::kRunning);

  ASSERT_TRUE(refresh());
  const rig::Instant pressed = host::Now();
  ASSERT_TRUE(Stop());
  ExpectNothingStarts();
  EXPECT_LT(bench_.LastSound() - pressed, 1s);
}

TEST_F(SineInterlocks, APortInUseStopsEveryStartAndAFreedOneCarriesTheAlarm) {
  Vsys.payload_weight = Vsys.armature_weight = 5;
  // A force of 10.8 on a weight of 5 + 5 allows 1.08 g, so the 1 g run stands at about 93 % and
  // raises the alarm. Ten steps down must clear it again.
  Vsys.max_sine_force = 10.8;
  serial::Port other_program;
  // Open() returns the error, if any, so false means that the port is now held here and the screen
  // cannot have it.
  ASSERT_FALSE(other_program.Open(UnitPort));
  driver_.ExpectBox("cannot be opened");
  ASSERT_TRUE(PressTest());
  for (const char* start : {"SrunServoOnBut", "SrunServoCntBut"}) {
    driver_.ExpectBox("cannot be opened");
    driver_.Click(start);
    EXPECT_EQ(ScrnRunState, RunState::kIdle);
  }

  other_program.Close();
  driver_.ExpectMenu("SysStatMtrChk");
  driver_.Click("SrunSysMtrBut");
  ASSERT_TRUE(StartToFullTest());
  EXPECT_TRUE(WaitFor([this] { return bench_.unit.Status().starts_with("SH"); }));
  for (int step = 0; step < 10; ++step) driver_.Click("SrunServoDnAro");
  EXPECT_TRUE(WaitFor([this] { return bench_.unit.Status().starts_with("SL"); }));
}

// How an engine fails before it is ready, with the exact text that the operator must be shown.
struct StartFailure {
  const char* name;
  bool dies;  ///< Or it stays, and never answers.
  const char* told;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class SineFailedStart : public SineInterlocks, public testing::WithParamInterface<StartFailure> {};

TEST_P(SineFailedStart, IsReportedAndLeavesExitAndANewStartWorking) {
  ASSERT_TRUE(ShowRunScreen());
  const int failing = brantle::EngineProcessId();
  bench_.Suspend(failing);
  // The engine must be suspended before it has reported ready, or the test would show a loss
  // during use and not a failed start.
  ASSERT_EQ(brantle::FetchStats()[brantle::EngAck], brantle::AckPending) << "It was ready already.";

  bool told = false;
  driver_.ExpectPrompt([&](forms::Prompt& box) {
    EXPECT_EQ(box.Text(), GetParam().told);
    told = true;
    box.Choose("OK");
  });
  // In the other case the engine stays suspended, and the screen has to give up waiting by itself.
  if (GetParam().dies) KillEngine();
  ASSERT_TRUE(WaitFor([&] { return told; }));
  EXPECT_FALSE(Works("SrunServoOnBut"));
  // An engine that cannot run here would only fail again: the next one waits for the operator.
  EXPECT_EQ(brantle::EngineProcessId(), failing);

  ASSERT_TRUE(Exit());
  ASSERT_TRUE(PressTest());
  ASSERT_TRUE(StartToFullTest());
  // 1 g peak is 0.71 g rms at the table.
  EXPECT_NEAR(rig::Rms(Record(1s).g[0]), 0.71, 0.1);
}

INSTANTIATE_TEST_SUITE_P(, SineFailedStart,
                         testing::Values(StartFailure{"EngineDies", true, kEngineEndedText},
                                         StartFailure{"EngineNeverAnswers", false,
                                                      kEngineNotReadyText}),
                         [](const auto& failure) { return failure.param.name; });

TEST_F(SineInterlocks, TheEngineIsSetUpKeptAliveReplacedAndLetGo) {
  CalComp = "Q";
  ASSERT_TRUE(WriteCalInfo());
  // This and the control mode are set before Test so that they can be found again in the engine's
  // own figures below, as Ch2Cal 10 and ChanMode 1.
  ChanTbl[2].sensitivity = 10;
  CtlChan = ControlMode::kResonanceDwell;
  ASSERT_TRUE(PressTest());
  const auto engine = brantle::EngineProcessId();
  driver_.Click("SrunAccessBut");
  driver_.Click("AccesOkBut");
  driver_.ExpectPrompt([](forms::Prompt& menu) {
    // An open menu must not keep the engine from being looked after: the same process has to be
    // there after 11 s.
    forms::Wait(11s);
    menu.Dismiss();
  });
  driver_.Click("SrunHelpBut");
  EXPECT_EQ(brantle::EngineProcessId(), engine);

  KillEngine();
  // The button goes dead when the loss is noticed and works again once a new engine is ready.
  // Waiting for the second alone could succeed before the first.
  ASSERT_TRUE(WaitFor([this] { return !Works("SrunServoOnBut"); }));
  ASSERT_TRUE(WaitFor([this] { return Works("SrunServoOnBut"); }));
  driver_.Click("SrunDemoBut");
  ASSERT_TRUE(StartToFullTest());
  // The demo runs without the unit and without an engine: no connection is sent and the engine's
  // window is gone.
  EXPECT_EQ(TimesSent("PH"), 0);
  EXPECT_FALSE(brantle::EngineWindowExists());
  ASSERT_TRUE(Stop());
  driver_.Click("SrunDemoBut");
  ASSERT_TRUE(WaitFor([this] { return Works("SrunServoOnBut"); }));

  ASSERT_TRUE(StartToFullTest());
  // Read from the engine started after the demo, which must have been given all the settings anew.
  const brantle::StatsCopy stats = brantle::FetchStats();
  EXPECT_EQ(stats[brantle::LineIn2], 21959);
  EXPECT_EQ(stats[brantle::ChanMode], 1);
  EXPECT_EQ(stats[brantle::WatchdogMs], 4500);
  EXPECT_FLOAT_EQ(stats[brantle::Ch2Cal], 10);
  ASSERT_TRUE(Stop());

  const int cuts = TimesSent("PL");
  KillEngine();
  driver_.ExpectBox("This test not saved", "No");
  ASSERT_TRUE(Exit());
  // Even with the engine dead, leaving the screen has to send the unit one more cut.
  EXPECT_EQ(TimesSent("PL"), cuts + 1);
}

}  // namespace
}  // namespace quorvel
