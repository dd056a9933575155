/*
 * These tests set the sweep, the channels, the control source, the shaker ratings and the schedule
 * through their controls and check the shared settings that result. Many settings depend on one
 * another: the first frequency limits a linear rate, the sweep mode and the channels decide which
 * control sources remain, and the profile sets the least force limit. Values out of range are
 * mostly corrected with a message, so each test announces its messages before the entry that
 * causes them.
 */
#include "platform/host/files.h"
#include "platform/text/strings.h"
#include "tests/operator/sine/program/editor_fixture.h"

namespace quorvel {
namespace {

using enum ControlMode;
using SineSettings = SineEditorTest;

TEST_F(SineSettings, TheRateIsEnteredInTheUnitOnTheButton) {
  TypeProfile({{1, 20}, {1, 2000}});
  user_.Click("SpgmSwpRateUnits");
  user_.Click("SpgmSwpRateUnits");
  EXPECT_EQ(user_.Text("SpgmSwpRateUnits"), "min / Cyc");
  Enter("SpgmSwpRate", "2");
  // 20 to 2000 Hz is 6.644 octaves, and a cycle goes up and down. Two minutes for 13.288 octaves
  // make 6.644 octaves per minute.
  EXPECT_NEAR(PgmTbl.sweep_rate, 6.644, 0.0005);
  Enter("SFrq(1)", "200");
  // The stored rate stays when the profile changes. 20 to 200 Hz and back is 6.644 octaves, which
  // now takes one minute.
  EXPECT_EQ(user_.Text("SpgmSwpRate"), "1.000");
  Enter("SFrq(1)", "2000");

  user_.Click("SpgmSwpRateUnits");
  ExpectMessage(7030);
  Enter("SpgmSwpRate", "1");
  ExpectMessage(7032);
  Enter("SpgmSwpRate", "Inf.");
  user_.Click("SpgmSwpRateUnits");
  EXPECT_EQ(user_.Text("SpgmSwpRate") + user_.Text("SpgmSwpRateUnits"), "10.000Oct / min");
}

TEST_F(SineSettings, TheRateIsLimitedAfterAChangeOfModeAndAtTest) {
  ExpectMessage(7031);
  user_.Pick("SpgmSwpMode", "Step-Bkpt");
  user_.Pick("SpgmSwpRate", "500.0");
  EXPECT_EQ(user_.Text("SpgmSwpRateLbl"), "Dwell Time");
  // The 500 of the dwell time is far too much for a linear sweep. The limit is 0.11 of the first
  // frequency, 0.550 at 5 Hz.
  ExpectMessage(7030);
  Enter("SpgmSwpMode", "lin");
  EXPECT_EQ(user_.Text("SpgmSwpMode") + user_.Text("SpgmSwpRate"), "Linear0.550");

  // Lowering the first frequency raises no message yet. The rate is limited again at Test, to 0.11
  // times 2 Hz.
  Enter("SFrq(0)", "2");
  ExpectMessage(7030);
  Alt('T');
  EXPECT_NEAR(PgmTbl.sweep_rate, 0.22, 1e-9);
  EXPECT_EQ(runs_, 1);
}

TEST_F(SineSettings, TheArrowKeysWalkAListAndOnlyTheItemReachedCounts) {
  // 1000 mV/g, which is passed on the way, would overload the input.
  for (const char* box : {"SpgmSwpRate", "SpgmCh2Sen"}) {
    user_.Click(box);
    for (int step = 0; step < 3; ++step) user_.Press(forms::Key::kDown);
  }
  Alt('T');
  EXPECT_EQ(PgmTbl.sweep_rate, 2);
  EXPECT_EQ(ChanTbl[2].sensitivity, 100);
}

TEST_F(SineSettings, ADeadChannelNeverControlsWhateverTheRights) {
  Enter("SpgmCh2Sen", "100");
  user_.Click("SpgmCtlBut(2)");
  EXPECT_EQ(CtlChan, kAverage);
  ModelCode.clear();
  Rights rights = Rights::Testing();
  // Without this right the operator cannot move control away from channel 1, so the editor has to
  // do it when that channel goes off.
  rights[AcsItem::kControlSource] = false;
  Grant(rights);
  user_.Pick("SpgmCh1Sen", "OFF");
  EXPECT_EQ(CtlChan, kChannel2);

  // Calibration moves control to channel 1 although it was just switched off, and takes channel 2
  // for itself until the mode changes.
  ExpectMessage(2001);
  user_.Pick("SpgmSwpMode", "Calibrate");
  EXPECT_EQ(CtlChan, kChannel1);
  // Two texts run together: "CAL" and "-Calibrate-".
  EXPECT_EQ(user_.Text("SpgmCh2Sen") + user_.Text("ResDwellLbl(1)"), "CAL-Calibrate-");
  EXPECT_FALSE(Enabled("SpgmCh2Sen"));
  user_.Pick("SpgmSwpMode", "Log");
  EXPECT_EQ(user_.Text("SpgmCh2Sen"), "OFF");
  EXPECT_TRUE(Enabled("SpgmCh2Sen"));
}

TEST_F(SineSettings, ResonanceDwellHasItsLimitsAndNeedsALogSweep) {
  Enter("SpgmCh2Sen", "100");
  user_.Click("SpgmCtlBut(4)");
  ExpectMessage(7034);
  Enter("SpgmCtlResQ", "60");
  EXPECT_EQ(PgmTbl.resonance_q, 50);
  ExpectMessage(7035);
  Enter("SpgmSwpResDTime", "1200");
  EXPECT_EQ(user_.Text("SpgmSwpResDTime"), "999.0");

  // A file that holds what no entry would give, a dwell that would never end, is refused.
  RecallChanged([] { PgmTbl.resonance_dwell_minutes = 1e300; }, kRefusedFile);
  Alt('T');
  EXPECT_EQ(PgmTbl.resonance_dwell_minutes, 999);
  EXPECT_EQ(runs_, 1);

  // Below the 0.550 allowed for a linear sweep from 5 Hz, so that the change of mode brings no
  // message about the rate.
  Enter("SpgmSwpRate", ".5");
  user_.Pick("SpgmSwpMode", "Linear");
  EXPECT_EQ(CtlChan, kChannel1);
  EXPECT_FALSE(Enabled("SpgmCtlBut(4)") || Enabled("SpgmCtlResQ") || Enabled("SpgmSwpResDTime"));
}

TEST_F(SineSettings, ALoadedDwellTimeSurvivesActivationAndAMissingOneIsFiveMinutes) {
  // A stored zero is a value of its own and must not be taken for a missing one. 12.25 has to come
  // last, because its digits are then cut out of the file that is left.
  for (const double minutes : {0.0, 12.25}) {
    RecallChanged([minutes] { PgmTbl.resonance_dwell_minutes = minutes; });
    Alt('T');
    EXPECT_EQ(PgmTbl.resonance_dwell_minutes, minutes);
  }
  ASSERT_FALSE(host::ReplaceFile(PgmPath, text::ReplaceAll(*host::ReadFile(PgmPath), "12.25", "")));
  user_.ExpectFileDialog(PgmPath);
  user_.Click("SpgmPgmRcal");
  EXPECT_EQ(PgmTbl.resonance_dwell_minutes, 5);
}

TEST_F(SineSettings, TheLevelBarAndThePinkMarksShowHowCloseTheShakerIsToItsRatings) {
  Enter("SpgmVsysPay", "20");
  // 10 g on this load takes 250 lbs, as the force control test shows. That is 63% of 400, 83% of
  // 300 and 93% of 270, so red and pink come before the rating is reached.
  for (const auto& [rating, color] :
       {std::pair{"400", forms::kGreen}, {"300", forms::kYellow}, {"270", forms::kRed}}) {
    Enter("SpgmVsysMxf", rating);
    EXPECT_EQ(user_.Find("SpgmVsysGph").ForeColor(), color) << rating;
    EXPECT_EQ(Pink("SAcl(1)"), color == forms::kRed);
    EXPECT_EQ(Pink("SpgmVsysMxf"), color == forms::kRed);
  }
  // The second point has 21.97 in/s and 0.250 in, both over 90% of these ratings. The first point
  // shares the displacement but not the velocity.
  Enter("SpgmVsysMxV", "24");
  Enter("SpgmVsysMxd", ".27");
  for (const char* cell : {"SVel(1)", "SDsp(0)", "SDsp(1)", "SpgmVsysMxV", "SpgmVsysMxd"}) {
    EXPECT_TRUE(Pink(cell)) << cell;
  }
  for (const char* cell : {"SAcl(0)", "SVel(0)", "SDsp(2)"}) EXPECT_FALSE(Pink(cell)) << cell;
}

TEST_F(SineSettings, AnInputOverloadIsAnnouncedOnceAndStaysMarked) {
  ExpectMessage(7008);
  Enter("SpgmCh1Sen", "501");
  // More level on an input already overloaded marks another cell but brings no second message; a
  // new sensitivity does.
  Enter("SAcl(2)", "11");
  EXPECT_TRUE(Pink("SpgmCh1Sen") && Pink("SAcl(2)"));
  ExpectMessage(7008);
  Enter("SpgmCh1Sen", "600");
  Enter("SpgmCh1Sen", "100");
  EXPECT_FALSE(Pink("SpgmCh1Sen") || Pink("SAcl(2)"));
}

TEST_F(SineSettings, ForceControlNeedsItsSensorAndAtLeastTheForceOfTheProfile) {
  // Choosing Force replaces this limit by the 250 lbs that the profile needs.
  RecallChanged([] { SinForceLim = 900; });
  Enter("SpgmVsysPay", "20");
  ExpectMessage(2102, "Please verify");
  ExpectMessage(2100);
  user_.Click("Force");
  EXPECT_EQ(user_.Text("sForceText") + " " + user_.Text("SpgmCh2Sen"), "250 100.0");
  EXPECT_EQ(CtlChan, kExtremal);
  EXPECT_TRUE(Pink("SpgmCh2Sen"));
  Enter("SpgmCh2Sen", "10");

  user_.Click("SpgmVsysUnitBut");
  ExpectMessage(2102, "(250.00 lbs)");
  Enter("sForceText", "100");
  EXPECT_EQ(SinForceLim, 250);
  ExpectMessage(2101);
  Enter("sForceText", "0");
  EXPECT_FALSE(SinForceCtl);

  user_.Click("Force");
  Enter("sForceText", "300");
  // Going to acceleration control and back keeps the typed 300, since it is more than the profile
  // needs.
  user_.Click("Acceleration");
  user_.Click("Force");
  EXPECT_EQ(Program.sine_force, (ForceLimit{.on = true, .limit = 300}));
  user_.Pick("SpgmCh2Sen", "OFF");
  EXPECT_TRUE(user_.Find<forms::OptionButton>("Acceleration").Value());
  EXPECT_EQ(CtlChan, kChannel1);
}

TEST_F(SineSettings, ForceControlNeverEndsUnannounced) {
  // Recalls a program with force control on but no limit. The editor works one out from the
  // weights: 10 g times 12.5 + 12.5 is 250.
  const auto recall_without_limit = [this](double weight, int message = 0) {
    RecallChanged(
        [weight] {
          Program.sine_force = {.on = true, .limit = 0};
          Vsys.payload_weight = Vsys.armature_weight = weight;
          ChanTbl[2].sensitivity = 10;
        },
        message);
  };
  recall_without_limit(12.5);
  EXPECT_EQ(Program.sine_force, (ForceLimit{.on = true, .limit = 250}));

  // The force sensor must not be left to control as though it were an accelerometer.
  user_.Pick("SpgmCh1Sen", "OFF");
  Alt('T');
  EXPECT_TRUE(SinForceCtl);
  EXPECT_EQ(CtlChan, kChannel2);
  EXPECT_EQ(user_.Text("SpgmCtlForceLbl"), "CH1 OFF, CH2 Force Control");
  Enter("SpgmCh1Sen", "100");
  // With both channels on again, force control returns to extremal.
  EXPECT_EQ(CtlChan, kExtremal);

  ExpectMessage(7041);
  user_.Pick("SpgmSwpMode", "Calibrate");
  EXPECT_FALSE(SinForceCtl || ChanTbl[2].IsOn());

  user_.Pick("SpgmSwpMode", "Log");
  // No weight gives no force to set as a limit, so force control is switched off, with a message.
  recall_without_limit(0, 2101);
  EXPECT_FALSE(SinForceCtl);
}

TEST_F(SineSettings, AScheduleAlwaysComesToAnEndAndIsSavedWithItsReset) {
  // Set directly, to give the clicks below a cycle count of zero and a single sweep to put right.
  PgmParm.sweep_cycles = 0;
  PgmParm.single_sweep = true;
  user_.Click("ScheduledTest(0)");
  user_.ExpectBox("Minutes must be");
  Enter("SpgmScdTrT", "00:75:00");
  EXPECT_EQ(PgmParm.run_time, "00:59:00");
  EXPECT_FALSE(PgmParm.single_sweep);

  user_.Click("ScheduledTest(1)");
  EXPECT_FALSE(Enabled("SpgmScdTrT"));
  EXPECT_EQ(PgmParm.sweep_cycles, 0.5);
  ExpectMessage(7036);
  Enter("SpgmScdSwCyc", "0.2");
  EXPECT_EQ(PgmParm.sweep_cycles, 0.5);
  Enter("SpgmScdSwCyc", "1e999");
  EXPECT_EQ(user_.Text("SpgmScdSwCyc"), "999999.0");

  // The two reset boxes exclude each other, so the second click leaves only ResetCheckBox(1)
  // ticked when the preferences are saved.
  for (const char* box : {"ResetCheckBox(0)", "ResetCheckBox(1)", "SpgmRunScdBut(1)"})
    user_.Click(box);
  user_.ExpectMenu("Preferences");
  ExpectMessage(2024);
  user_.Click("SpgmPgmSav");
  // Undoes the saved choices, so that the checks after Alt+N can pass only if the preferences are
  // really read back.
  for (const char* box : {"ResetCheckBox(0)", "ScheduledTest(1)", "SpgmRunScdBut(0)"})
    user_.Click(box);
  EXPECT_EQ(PgmParm.schedule, Schedule::kNone);
  ExpectMessage(2023);
  Alt('N');
  EXPECT_TRUE(SinResetDn && !SinResetUp && PgmParm.external_start);
  EXPECT_TRUE(user_.Find<forms::CheckBox>("ScheduledTest(1)").Value());
  EXPECT_TRUE(user_.Find<forms::CheckBox>("ResetCheckBox(1)").Value());
}

}  // namespace
}  // namespace quorvel
