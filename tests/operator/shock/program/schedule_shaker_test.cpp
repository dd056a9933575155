/*
 * Drives the shock program screen as a user would, through its boxes, options and menus, and
 * compares what the screen shows with what lands in the global records PgmParm, Vsys, Pulse and
 * ChanTbl. The tests share one pattern: a callback given to Open sets the records, the screen
 * comes up on them, and input sent through user_ changes them. An expected box, menu or file
 * dialog is registered before the input that brings it up. Tests that open the screen more than
 * once leave it with Exit in between. The numbers in the tables follow from a 30 g pulse, the
 * moving weight and the unit factors.
 */
#include <map>

#include "operator/common/panels/panel.h"
#include "operator/common/vsys_file.h"
#include "operator/shock/pulse/capability.h"
#include "platform/text/times.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using ShockSchedule = ShockScreenTest;
using ShockShaker = ShockScreenTest;

// Reads the option on the screen and not the record behind it, so a test can check the two
// separately.
bool Selected(const forms::Driver& user, std::string_view option) {
  return user.Find<forms::Choice>(option).Value();
}

// Each row puts a trigger in the record before the screen opens, then checks the options, the
// boxes and the record. The hold option needs both the automatic trigger and automatic
// equalisation, which is why the two automatic rows differ in hold_shown alone.
TEST_F(ShockSchedule, OnlyTheAutomaticTriggerOffersItsEndRateAndHold) {
  const struct {
    PulseTrigger trigger;
    bool manual_equalisation;
    const char* selected;
    PulseTrigger stored;
    bool hold_shown;
  } cases[] = {
      {PulseTrigger::kManual, false, "TPManBut", PulseTrigger::kManual, false},
      {PulseTrigger::kExternal, false, "TPExtBut", PulseTrigger::kExternal, false},
      {PulseTrigger::kAutomatic, false, "TPAutoBut", PulseTrigger::kAutomatic, true},
      {PulseTrigger::kAutomatic, true, "TPAutoBut", PulseTrigger::kAutomatic, false},
      // No program holds another trigger; one that comes in is manual.
      {static_cast<PulseTrigger>(5), false, "TPManBut", PulseTrigger::kManual, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    Open([&] {
      PgmParm.pulse_trigger = c.trigger;
      PgmParm.manual_equalisation = c.manual_equalisation;
      PgmParm.end_by_count = true;
      PgmParm.total_pulses = 5;
      PgmParm.repetition_seconds = 10;
    });
    // Taken from the trigger the screen settles on and not from the one put in, so the row with
    // the value 5 is held to the rules of a manual trigger.
    const bool automatic = c.stored == PulseTrigger::kAutomatic;
    EXPECT_TRUE(Selected(user_, c.selected));
    EXPECT_TRUE(Selected(user_, c.manual_equalisation ? "EqManBut" : "EqAutoBut"));
    EXPECT_EQ(Shown(user_.Find("HoldAtEq")), c.hold_shown);
    for (const char* control : {"TPTotPBut", "TPTotTBut", "TPTotPulBox", "TPRepRBox"}) {
      EXPECT_EQ(Enabled(control), automatic) << control;
    }
    // The boxes go blank for the other triggers although the record still holds 5 and 10. An empty
    // box must therefore not be written back as a value.
    EXPECT_EQ(user_.Text("TPTotPulBox"), automatic ? "5" : "");
    EXPECT_EQ(user_.Text("TPRepRBox"), automatic ? "10" : "");
    EXPECT_EQ(PgmParm.pulse_trigger, c.stored);
    // What the other triggers do not use is kept for when the automatic one comes back.
    EXPECT_EQ(PgmParm.total_pulses, 5);
    EXPECT_EQ(PgmParm.repetition_seconds, 10);
    user_.Click("ShokExitBut");
  }

  // From here the options are clicked on an open screen, and each click has to reach the record at
  // once, with no Exit or Enter in between.
  Open([] { PgmParm.pulse_trigger = PulseTrigger::kManual; });
  user_.Click("TPAutoBut");
  EXPECT_EQ(PgmParm.pulse_trigger, PulseTrigger::kAutomatic);
  EXPECT_TRUE(Enabled("TPTotPulBox"));
  user_.Click("HoldAtEq");
  EXPECT_TRUE(PgmParm.hold_after_equalisation);
  user_.Click("EqManBut");
  EXPECT_FALSE(Shown(user_.Find("HoldAtEq")));
  EXPECT_TRUE(PgmParm.manual_equalisation);
  // One box serves both ways to end the test. This click turns it from a count into a time and
  // changes its label with it.
  user_.Click("TPTotTBut");
  EXPECT_FALSE(PgmParm.end_by_count);
  EXPECT_EQ(user_.Text("TPlbl"), "Test Time");
  EXPECT_EQ(user_.Text("TPTotPulBox"), "00:01:00");
}

// Covers two kinds of correction. Some entries are adjusted without a word, as 6 becomes -6 and
// 3.4 becomes 3; others bring a message and are then replaced, as 150 becomes 100.
TEST_F(ShockSchedule, EntriesOutsideTheirRangeAreReplacedAfterTheirMessage) {
  const struct {
    const char* box;
    // Chooses whether TPTotPulBox takes a count or a time. It makes no difference to the
    // expectations for the other two boxes, whose rows keep it true.
    bool by_count;
    const char* typed;
    const char* message;  ///< Empty when none.
    // The text in the box after Enter. It need not be a number: a rate of 2.9 ends as "Min.".
    const char* shown;
  } cases[] = {
      {"EqLevel", true, "6", "", "-6"},
      {"EqLevel", true, "-6.4", "", "-6"},
      {"EqLevel", true, "0.5", "Equilization level must be between -1 and -20 dB", "-3"},
      {"EqLevel", true, "31", "Equilization level must be between -1 and -20 dB", "-3"},
      {"TPRepRBox", true, "2.9", "", "Min."},
      {"TPRepRBox", true, "3.4", "", "3"},
      {"TPRepRBox", true, "100", "", "100"},
      {"TPRepRBox", true, "150", "Pulse Repetition rate must be less than 100", "100"},
      {"TPTotPulBox", true, "1000000", "", "1000000"},
      {"TPTotPulBox", true, "0", "Total Test pule count must be between 1 and 1,000,000", "1"},
      {"TPTotPulBox", true, "2000000", "Total Test pule count", "1"},
      {"TPTotPulBox", false, "1:2:3", "complete 00:00:00 format", "00:01:00"},
      {"TPTotPulBox", false, "01:75:00", "Minutes must be specified", "01:59:00"},
      {"TPTotPulBox", false, "00:00:00", "Time must non-zero", "00:00:00"},
      {"TPTotPulBox", false, "123:45:06", "", "123:45:06"},
  };
  // The row with 123:45:06 must stay last, because the check after the loop reads the total time
  // which that row leaves in the record.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    Open([&] {
      PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
      PgmParm.end_by_count = c.by_count;
      // Entering 1:2:3 ends on this time again, whereas 01:75:00 keeps its hour and has its
      // minutes cut to 59.
      PgmParm.total_time = "00:01:00";
    });
    // The message has to be expected before the typing, since the newline at the end of the entry
    // is what brings it up. An empty string in the table means that no box is expected.
    if (*c.message) user_.ExpectBox(c.message);
    user_.TypeInto(c.box, std::string(c.typed) + "\n");
    EXPECT_EQ(user_.Text(c.box), c.shown);
    user_.Click("ShokExitBut");
  }
  // The run reads the hours of a long test up to the first colon.
  EXPECT_EQ(text::ParseHms(PgmParm.total_time), 123h + 45min + 6s);
}

// The time box filters keys while they are typed and judges the whole time on Enter. The test
// takes these two stages in turn.
TEST_F(ShockSchedule, ATimeTakesDigitsAndTwoColonsOnly) {
  Open([] {
    PgmParm.pulse_trigger = PulseTrigger::kAutomatic;
    PgmParm.end_by_count = false;
  });
  // The x, the a and the third colon are dropped and the digits close up: 1x2:3a0:4:5 leaves
  // 12:30:45.
  user_.TypeInto("TPTotPulBox", "1x2:3a0:4:5");
  EXPECT_EQ(user_.Text("TPTotPulBox"), "12:30:45");
  // The backspace takes away the final 5, the 6 replaces it, and Enter stores the result.
  user_.Type("\b6\n");
  EXPECT_EQ(PgmParm.total_time, "12:30:46");

  // Only a pasted time can hold a minus; the message names the hours a shock test may take.
  user_.TypeInto("TPTotPulBox", "");
  // SetText puts the text in without key presses, so the minus gets past the key filter and the
  // check on Enter has to catch it.
  user_.Find<forms::TextBox>("TPTotPulBox").SetText("-1:20:00");
  user_.ExpectBox("Hours must be specified between 0 and 999");
  user_.Press(forms::Key::kEnter);
  // The hours alone are replaced by 00; the 20 minutes of the refused entry are kept.
  EXPECT_EQ(PgmParm.total_time, "00:20:00");
}

// Follows one shaker record through Recall, New and Save. The steps build on each other: New is
// tried on the recalled shaker, and the first Save on the nameless one that New leaves.
TEST_F(ShockShaker, ARecalledShakerBringsItsAbortSwitchAndPolarity) {
  const auto file = support::Sandbox() / "inverted.vib";
  VibrationSystem inverted{.name = "Inverted",
                           .payload_weight = 2,
                           .armature_weight = 3,
                           .max_shock_force = 5000,
                           .max_velocity = 100,
                           .max_displacement = 2,
                           .abort_on_limit = true,
                           .polarity_inverted = true};
  // The result converts to true on failure, so the test stops here if the file could not be
  // written.
  ASSERT_FALSE(WriteVsysFile(file, inverted));

  // Both switches start opposite to those in the file, so finding them set afterwards proves that
  // Recall brought them.
  Open([] {
    Vsys.abort_on_limit = false;
    Vsys.polarity_inverted = false;
  });
  ASSERT_FALSE(user_.Find<forms::CheckBox>("ShokVsysAbrt").Value());
  user_.ExpectMenu("Recall");
  user_.ExpectFileDialog(file);
  user_.Click("ShokVsysSysBut");
  EXPECT_TRUE(Vsys.abort_on_limit);
  EXPECT_TRUE(user_.Find<forms::CheckBox>("ShokVsysAbrt").Value());
  EXPECT_TRUE(Selected(user_, "ShokVsysPolI"));
  EXPECT_EQ(user_.Text("ShokVsysMxf"), "5000");

  user_.Click("ShokVsysPolN");
  EXPECT_FALSE(Vsys.polarity_inverted);

  // A new shaker is a positive one with no ratings; its velocity and abort switch stay.
  user_.Click("ShokVsysPolI");
  // The inverted option was clicked just before this, which gives New a polarity to reset.
  user_.ExpectMenu("New");
  user_.Click("ShokVsysSysBut");
  EXPECT_EQ(Vsys.name, "");
  EXPECT_EQ(Vsys.payload_weight + Vsys.armature_weight, 0);
  EXPECT_EQ(Vsys.max_velocity, 100);
  EXPECT_TRUE(Vsys.abort_on_limit);
  EXPECT_TRUE(Selected(user_, "ShokVsysPolN"));
  EXPECT_FALSE(Vsys.polarity_inverted);
  EXPECT_EQ(user_.Focus(), "ShokVsysShkr");
  // Without a name, Save ends at the message and puts the focus in the name box. No file dialog is
  // expected on this path.
  user_.ExpectMenu("Save");
  user_.ExpectBox("You must specify a shaker system Name to save the system data");
  user_.Click("ShokVsysSysBut");
  EXPECT_EQ(user_.Focus(), "ShokVsysShkr");

  user_.TypeInto("ShokVsysShkr", "Full\n");
  // Stays in force until the test ends, so the save gets past the name check and the file dialog
  // and fails only at the write.
  const support::FullDisk full;
  user_.ExpectMenu("Save");
  user_.ExpectFileDialog(support::Sandbox() / "full.vib");
  user_.ExpectBox("Problem writing the shaker system file");
  user_.Click("ShokVsysSysBut");
}

/// 15 lbs moving, with velocity and displacement to spare.
void RoomyShaker() {
  // The force rating is left out on purpose of the limits set here: it is the one the test types
  // in itself.
  Vsys.payload_weight = 10;
  Vsys.armature_weight = 5;
  Vsys.max_velocity = 10000;
  Vsys.max_displacement = 1000;
}

TEST_F(ShockShaker, TheLevelBarAndMarksFollowTheForceThePulseNeeds) {
  // A 30 g half sine on 15 lbs needs 450 lbf; velocity and displacement stay well inside.
  const struct {
    // The bar goes by the needed force over the rating: 450 / 600 is green, 450 / 500 yellow, and
    // 450 / 450 already red and marked. A need equal to the rating thus counts as an overload.
    const char* max_force;
    forms::Color bar;
    bool marked;
  } cases[] = {
      {"600", forms::kGreen, false},   // 0.75
      {"500", forms::kYellow, false},  // 0.9
      {"450", forms::kRed, true},
      {"0", forms::kRed, true},
  };
  Open(RoomyShaker);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max_force);
    user_.TypeInto("ShokVsysMxf", std::string(c.max_force) + "\n");
    EXPECT_EQ(user_.Find("ShokVsysGph").ForeColor(), c.bar);
    // An overload marks a pair of boxes, the rating and the pulse value that goes past it.
    EXPECT_EQ(user_.Find("ShokVsysMxf").BackColor() == kOverloadPink, c.marked);
    EXPECT_EQ(user_.Find("PeakAccel").BackColor() == kOverloadPink, c.marked);
  }
  // A rating of nothing is taken as next to nothing, and the record says so.
  EXPECT_EQ(Vsys.max_shock_force, kLeastShockRating);
  EXPECT_EQ(user_.Text("ShokVsysLevel"), ">999 %");
  // The force overload must not spread to the velocity pair, which has its own limit and turns
  // pink only once that limit is typed as 0 below.
  for (const char* box : {"PeakVel", "ShokVsysMxV"}) {
    EXPECT_NE(user_.Find(box).BackColor(), kOverloadPink) << box;
  }
  user_.TypeInto("ShokVsysMxV", "0\n");
  for (const char* box : {"PeakVel", "ShokVsysMxV"}) {
    EXPECT_EQ(user_.Find(box).BackColor(), kOverloadPink) << box;
  }
  user_.Click("ShokExitBut");

  // The ramp options fire their main pulse at 0.8 of the peak: 24 g on 15 lbs is 360 lbf.
  Open([] {
    Pulse.pre_post = PrePostOpt::kMinimumDisplacement;
    RoomyShaker();
  });
  user_.TypeInto("ShokVsysMxf", "400\n");
  // 360 / 400 is 0.9, hence yellow without a mark. At the full 30 g it would be 450 / 400, or
  // 1.125, and red.
  EXPECT_EQ(user_.Find("ShokVsysGph").ForeColor(), forms::kYellow);
  EXPECT_NE(user_.Find("ShokVsysMxf").BackColor(), kOverloadPink);
  user_.Click("ShokExitBut");

  // The shock spectrum's pulse level is in the post-pulse box.
  Open([] {
    Pulse.shape = PulseShape::kShockSpectrum;
    RoomyShaker();
  });
  // Read before the overload, so the last check can tell that the box gets its own colour back and
  // does not merely lose the pink.
  const forms::Color unmarked = user_.Find("PostPulDur").BackColor();
  user_.TypeInto("ShokVsysMxf", "1\n");
  EXPECT_EQ(user_.Find("PostPulDur").BackColor(), kOverloadPink);
  EXPECT_NE(user_.Find("PeakAccel").BackColor(), kOverloadPink);
  user_.TypeInto("ShokVsysMxf", "100000\n");
  EXPECT_EQ(user_.Find("PostPulDur").BackColor(), unmarked);
}

TEST_F(ShockShaker, ATooSensitiveInputIsToldOfOnceUntilItIsBackInRange) {
  // 1000 mV/g at 30 g is 30 V at an input that takes 5.
  user_.ExpectBox("too sensitive for the programmed acceleration");
  Open([] { ChanTbl[1].sensitivity = 1000; });
  // Each weight entered makes the screen check again. The input is still too sensitive, but no
  // second box is expected; the marks alone stay.
  user_.TypeInto("ShokVsysPay", "11\n");
  user_.TypeInto("ShokVsysPay", "12\n");
  EXPECT_EQ(user_.Find("ShokCh1Sen").BackColor(), kOverloadPink);
  EXPECT_NE(user_.Find("ShokCh2Sen").BackColor(), kOverloadPink);
  EXPECT_EQ(user_.Find("PeakAccel").BackColor(), kOverloadPink);

  // 100 mV/g at 30 g is 3 V, within the 5 V. The table is changed behind the screen, so the next
  // entry is needed to have it checked again.
  ChanTbl[1].sensitivity = 100;
  user_.TypeInto("ShokVsysPay", "13\n");
  EXPECT_NE(user_.Find("ShokCh1Sen").BackColor(), kOverloadPink);
  // 500 mV/g at 30 g is 15 V. The spell in range in between is what allows the message to appear a
  // second time, now for the other channel.
  ChanTbl[2].sensitivity = 500;
  user_.ExpectBox("too sensitive for the programmed acceleration");
  user_.TypeInto("ShokVsysPay", "14\n");
  EXPECT_EQ(user_.Find("ShokCh2Sen").BackColor(), kOverloadPink);
}

TEST_F(ShockShaker, TheUnitSwitchRewritesEveryBoxAndMeterAndChangesNothingStored) {
  Open([] {
    Vsys.units = Units::kEnglish;
    Vsys.payload_weight = 0.5;
    Vsys.max_shock_force = 224;
  });
  user_.TypeInto("ShokVsysMxf", "224\n");
  std::map<std::string, std::string> english;
  for (const forms::Control* control : forms::ActiveForm()->Controls()) {
    // Clock texts change with the time of day and could not be compared after the round trip.
    if (control->Name().find("Clock") == std::string::npos) {
      english[control->Name()] = user_.Text(control->Name());
    }
  }
  const TestProgram before = Program;

  user_.Click("ShokVsysUnitBut");
  EXPECT_EQ(Vsys.units, Units::kMetric);
  // 224 lbf times 4.4482 is 996.4 and 0.5 lb times 0.453593 is .23, while acceleration and
  // duration read the same in both systems.
  const std::map<std::string, std::string> metric = {
      {"ShokVsysMxf", "996.4"},   {"ShokVsysPwUnit", "kg"}, {"ShokVsysUnitBut", "mm"},
      {"PVlabel", "mps"},         {"PDLabel", "mm"},        {"ShokVelMtrUnit", "(m./sec. pk)"},
      {"DetDispLbl", "(mm p-p)"}, {"PeakAccel", "30.0"},    {"PulseDur", "6.0"},
      {"ShokVsysPay", ".23"},
  };
  EXPECT_EQ(english["ShokVsysPay"], "0.50");
  for (const auto& [name, text] : metric) EXPECT_EQ(user_.Text(name), text) << name;
  user_.TypeInto("ShokVsysMxf", "1001\n");
  EXPECT_NEAR(Vsys.max_shock_force, 1001 / 4.4482, 1e-9);
  EXPECT_EQ(user_.Text("ShokVsysMxf"), "1001.0");
  user_.TypeInto("ShokVsysMxf", "996.4\n");

  user_.Click("ShokVsysUnitBut");
  // Typing the rounded 996.4 stored 996.4 / 4.4482, about 224.0007, so the exact value is put back
  // before the whole program is compared.
  Vsys.max_shock_force = before.system.max_shock_force;
  EXPECT_EQ(Program, before);
  for (const auto& [name, text] : english) EXPECT_EQ(user_.Text(name), text) << name;
}

TEST_F(ShockShaker, ATypedLimitIsStoredInEnglishUnitsAndShownAsItWasEntered) {
  const struct {
    Units units;
    const char* box;
    const char* typed;
    // A pointer to the field that the box fills, which lets one loop check five different limits.
    double VibrationSystem::*stored;
    double english_value;
    const char* entered;  // Until the record is shown again.
    const char* shown;
  } cases[] = {
      {Units::kEnglish, "ShokVsysMxd", "1.5", &VibrationSystem::max_displacement, 1.5, "1.50",
       "1.500"},
      {Units::kEnglish, "ShokVsysMxf", "5000", &VibrationSystem::max_shock_force, 5000, "5000.0",
       "5000"},
      {Units::kMetric, "ShokVsysPay", "12", &VibrationSystem::payload_weight, 12 / 0.453593,
       "12.00", "12.00"},
      {Units::kMetric, "ShokVsysArm", "0.25", &VibrationSystem::armature_weight, 0.25 / 0.453593,
       "0.250", ".250"},
      {Units::kMetric, "ShokVsysMxV", "0.5", &VibrationSystem::max_velocity, 0.5 / 0.0254, "0.50",
       ".50"},
      {Units::kMetric, "ShokVsysMxd", "0.5", &VibrationSystem::max_displacement, 0.5 / 25.4, "0.5",
       ".50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box + std::string(" ") + c.typed);
    Open([&] { Vsys.units = c.units; });
    user_.TypeInto(c.box, std::string(c.typed) + "\n");
    EXPECT_NEAR(Vsys.*c.stored, c.english_value, 1e-9);
    EXPECT_EQ(user_.Text(c.box), c.entered);
    EXPECT_EQ(user_.Focus(), c.box);

    // Passing through the boxes rounds nothing to what they show.
    const VibrationSystem entered = Vsys;
    // Leaving a box without typing must not store its text: 12 kg is held as about 26.455 lbs,
    // which the two decimals shown could not give back.
    user_.Type("\t\t\t\t\t");
    EXPECT_EQ(Vsys, entered);
    // Two clicks return to the units of the row but make the screen write the box afresh from the
    // record, so 5000.0 turns into 5000.
    user_.Click("ShokVsysUnitBut");
    user_.Click("ShokVsysUnitBut");
    EXPECT_EQ(user_.Text(c.box), c.shown);
    user_.Click("ShokExitBut");
  }
}

}  // namespace
}  // namespace quorvel
