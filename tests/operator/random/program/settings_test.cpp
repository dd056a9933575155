/*
 * Checks that the controls of the random program screen set the globals a run reads, and that bad,
 * missing or conflicting entries are dealt with there. A test enters values through the fixture,
 * then compares globals such as PgmTbl, PgmParm, ChanTbl and Vsys, or the texts and colours shown.
 * Many expectations build on the entries before them, so the order of steps within a test matters.
 * Expected boxes are queued ahead of the entry that raises them.
 */
#include "operator/common/shaker_limits.h"
#include "tests/operator/random/program/editor_fixture.h"

namespace quorvel {
namespace {

using RandomSettings = RandomEditorTest;

TEST_F(RandomSettings, EachControlSetsWhatTheRunReads) {
  Enter("RpgmCh2Sen", "50");
  // A step without typed text is a click. The lambdas capture nothing and read globals, which is
  // what lets them be plain function pointers.
  const struct {
    const char *control, *typed;
    bool (*holds)();
  } steps[] = {
      {"RpgmCntCh2", nullptr, [] { return CtlChan == ControlMode::kChannel2; }},
      {"RpgmCntAvg", nullptr, [] { return CtlChan == ControlMode::kAverage; }},
      {"RpgmCntExt", nullptr, [] { return CtlChan == ControlMode::kExtremal; }},
      {"RpgmCntCh1", nullptr, [] { return CtlChan == ControlMode::kChannel1; }},
      {"RpgmCh2Alm", nullptr, [] { return ChanTbl[2].alarm; }},
      {"RpgmCh2Abt", nullptr, [] { return ChanTbl[2].abort; }},
      {"RpgmCh1Alm", nullptr, [] { return !ChanTbl[1].alarm; }},
      {"RpgmCh1Abt", nullptr, [] { return !ChanTbl[1].abort; }},
      {"RpgmCntAlDb", "1.5", [] { return PgmTbl.alarm_offset == 1.5; }},
      {"RpgmCntAbDb", "4", [] { return PgmTbl.abort_offset == 4; }},
      {"RpgmCntOctBut", nullptr, [] { return PgmTbl.log_bandwidth && RefLineSum < 200; }},
      {"RpgmCntBWBut", nullptr, [] { return !PgmTbl.log_bandwidth; }},
      {"RpgmCntAlHi", nullptr, [] { return !PgmTbl.alarm_high; }},
      {"RpgmCntAlLo", nullptr, [] { return !PgmTbl.alarm_low; }},
      {"RpgmCntAbHi", nullptr, [] { return !PgmTbl.abort_high; }},
      {"RpgmCntAbLo", nullptr, [] { return !PgmTbl.abort_low; }},
      {"RpgmScdPtLvl", "-12", [] { return PgmParm.pretest_level == -12; }},
      {"RpgmScdHldBut", nullptr, [] { return PgmParm.pretest_hold; }},
      {"RpgmScdAtoBut", nullptr, [] { return !PgmParm.pretest_hold; }},
      {"RpgmScdExtBut", nullptr, [] { return PgmParm.external_start; }},
      {"RpgmScdManBut", nullptr, [] { return !PgmParm.external_start; }},
      {"RpgmScdTstBut", nullptr, [] { return PgmParm.schedule == Schedule::kTimed; }},
      {"RpgmScdTrT", "01:02:03", [] { return PgmParm.run_time == "01:02:03"; }},
      {"RpgmScdCycBut", nullptr, [] { return PgmParm.cycling; }},
      {"RpgmScdOn", "00:00:30", [] { return PgmParm.on_time == "00:00:30"; }},
      {"RpgmScdOff", "00:05:00", [] { return PgmParm.off_time == "00:05:00"; }},
      {"RpgmScdContBut", nullptr, [] { return !PgmParm.cycling; }},
      {"RpgmVsysMxf", "150", [] { return VsysMaxG == 10 && Vsys.max_sine_force == 500; }},
      {"RpgmVsysMxd", "2", [] { return VsysMaxDisp == 2; }},
      {"RpgmVsysAlrm", nullptr, [] { return !Vsys.abort_on_limit; }},
      {"KurtLevel", nullptr, [] { return Vsys.kurtosis_control && ClipLvl == 3; }},
      {"RpgmVsysClip", "7", [] { return ClipLvl == 7; }},
      {"DriveSigClip", nullptr, [] { return !Vsys.kurtosis_control && ClipLvl == 3; }},
  };
  for (const auto& step : steps) {
    // Guards the table itself, since a condition that already holds would pass even if the control
    // did nothing.
    EXPECT_FALSE(step.holds()) << step.control << " would prove nothing";
    step.typed ? Enter(step.control, step.typed) : user_.Click(step.control);
    EXPECT_TRUE(step.holds()) << step.control;
  }
}

TEST_F(RandomSettings, ABadEntryGetsAMessageAndTheOldValueStays) {
  user_.Click("RpgmScdTstBut");
  user_.Click("RpgmScdCycBut");
  const struct {
    const char *box, *typed, *message;
  } cases[] = {
      {"RpgmCntAlDb", "6", "0.5 to 5.5 dB"},     {"RpgmCntAbDb", "3", "3.5 to 20 dB"},
      {"RpgmScdPtLvl", "6", "-20 to 0 dB"},      {"RpgmScdPtLvl", "low", "-20 to 0 dB"},
      {"RpgmScdTrT", "00:00:00", "non-zero"},    {"RpgmScdTrT", "00:75:00", "Minutes"},
      {"RpgmScdOn", "00:00:29", "30 seconds"},   {"RpgmScdOff", "5", "00:00:00 format"},
      {"RpgmVsysClip", "0", "0.1 to 4.1 volts"},
  };
  const TestProgram before = Program;
  for (const auto& c : cases) {
    const std::string shown = user_.Text(c.box);
    user_.ExpectBox(c.message);
    // The tab leaves the box, and that is when the entry is checked.
    user_.TypeInto(c.box, std::string(c.typed) + "\t");
    EXPECT_EQ(Program, before) << c.box;
    EXPECT_EQ(user_.Text(c.box), shown);
  }
}

TEST_F(RandomSettings, LimitsFollowTheChannelsThatAreWatched) {
  user_.Pick("RpgmCntDet", "20");
  EXPECT_EQ(PgmTbl.detect_bandwidth, 20);
  Enter("RpgmCh2Sen", "100");
  user_.Click("RpgmCntAvg");
  // Average control loses channel 1 and falls back to channel 2. The limits go off as well,
  // because no channel with an alarm or abort is left.
  Enter("RpgmCh1Sen", "0");
  EXPECT_EQ(CtlChan, ControlMode::kChannel2);
  EXPECT_FALSE(PgmTbl.alarm_high || PgmTbl.alarm_low || PgmTbl.abort_high || PgmTbl.abort_low);
  for (const char* control : {"RpgmCh1Abt", "RpgmCntCh1", "RpgmCntAvg", "RpgmCntAlHi",
                              "RpgmCntAlDb", "RpgmCntAbDb", "RpgmCntDet"}) {
    EXPECT_FALSE(Enabled(control)) << control;
  }

  // Cleared by hand, so that the click below must be what sets it again.
  PgmParm.alarms_on = false;
  user_.Click("RpgmCh2Abt");
  EXPECT_TRUE(PgmTbl.abort_high && PgmTbl.abort_low && PgmParm.alarms_on);
  Enter("RpgmCntAbDb", "2");
  // The alarm offset is pulled along to stay half a decibel below the abort offset: 2 - 0.5 = 1.5.
  EXPECT_EQ(PgmTbl.alarm_offset, 1.5);
}

TEST_F(RandomSettings, ShowsWhatTheProfileAsksOfTheShakerAndTheInputs) {
  EXPECT_EQ(user_.Text("RpgmForceNeeded"), "90.9");  // 6.06 g on 15 lbs.
  Enter("RpgmVsysMxf", "100");
  EXPECT_EQ(user_.Text("RpgmVsysLevel"), "91 %");
  EXPECT_EQ(user_.Find("RpgmVsysMxf").BackColor(), kOverloadPink);
  user_.Click("RpgmVsysUnitBut");
  // The same force in newtons, converted from the unrounded 90.87 lbs: 90.87 * 4.448 = 404.2.
  EXPECT_EQ(user_.Text("RpgmForceNeeded"), "404.2");
  EXPECT_EQ(user_.Text("RpgmDispNeeded"), "1.14");
  // The tabs carry the entry from payload to armature, force and displacement, here in kg, N and
  // mm. The globals keep g and inches: 2000 N on 22.5 kg is 9.06 g, and 1.2 mm is 0.047 inches.
  user_.TypeInto("RpgmVsysPay", "20\t2.5\t2000\t1.2\t");
  EXPECT_NEAR(VsysMaxG, 2000 / (22.5 * 9.80665), 1e-3);
  EXPECT_NEAR(VsysMaxDisp, 1.2 / 25.4, 1e-9);
  // The larger of the two shares is shown: 1.14 / 1.2 = 95 %.
  EXPECT_EQ(user_.Text("RpgmVsysLevel"), "95 %");  // Of the travel; 67 % of the force.

  user_.ExpectBox("too sensitive for the programmed acceleration");
  Enter("RpgmCh1Sen", "500");
  EXPECT_EQ(user_.Find("RpgmCh1Sen").BackColor(), kOverloadPink);
  user_.Click("RpgmScdExtBut");  // Once is enough.
  Enter("RpgmCh1Sen", "250");
  EXPECT_EQ(user_.Find("RpgmCh1Sen").BackColor(), forms::kWhite);
}

TEST_F(RandomSettings, ForceLimitingTakesChannel2AndALimitThatTheProfileCanMeet) {
  // At 100 mV/lb the 90.9 lbs needed would give about 9 V, hence the second box. At the 5 mV/lb
  // entered below it is about 0.45 V.
  user_.ExpectBox("Please verify the accuracy");
  user_.ExpectBox("too sensitive for the programmed force");
  user_.Click("RpgmForceCtl");
  EXPECT_TRUE(RanForceCtl);
  EXPECT_EQ(user_.Text("RpgmCh2Sen"), "100.0");
  EXPECT_EQ(user_.Text("RpgmCh2Unit"), "mV/lb");
  EXPECT_FALSE(Enabled("RpgmCntAvg") || Enabled("RpgmCntCh2") || Enabled("RpgmCh2Abt"));

  Enter("RpgmCh2Sen", "5");
  Enter("RpgmForceLim", "250");
  EXPECT_EQ(RanForceLim, 250);
  user_.ExpectBox("less than the force needed");
  Enter("RpgmForceLim", "-200");
  // A negative limit is refused and 250 stays, whereas the 50 entered next is raised to the force
  // needed.
  EXPECT_EQ(Program.random_force, (ForceLimit{true, 250}));
  user_.ExpectBox("less than the force needed (90.8");
  Enter("RpgmForceLim", "50");
  // The force needed is 6.058 g * 15 lbs = 90.87, which fits both the 90.8 in the box and the
  // tolerance here.
  EXPECT_NEAR(RanForceLim, 90.9, 0.05);

  user_.ExpectBox("cannot be empty");
  Enter("RpgmForceLim", "0");
  // A limit of 0 counts as none and switches force limiting off. Switching it on again fills in
  // the force needed.
  EXPECT_FALSE(RanForceCtl);
  user_.Click("RpgmForceCtl");
  EXPECT_NEAR(RanForceLim, 90.9, 0.05);
  Enter("RpgmCh2Sen", "OFF");
  EXPECT_FALSE(user_.Find<forms::CheckBox>("RpgmForceCtl").Value());
}

}  // namespace
}  // namespace quorvel
