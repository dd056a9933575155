/*
 * Opens the shock program screen on prepared records, files and access rights, and checks what it
 * shows, which controls can be used and where its exits lead. Opening copies the pulse record into
 * globals such as ShokFrame15, ShokDomain and GphNum, and the tests read these beside the
 * controls. ShokMode tells the program screen from the test screen, and the Exit button acts by
 * it. Whatever is read at opening, such as the preference file or the calibration pulse, has to be
 * in place before Open is called.
 */
#include <map>
#include <regex>
#include <set>

#include "library/operator_side.h"
#include "operator/common/pointer_help.h"
#include "operator/common/program_files.h"
#include "operator/common/run_state.h"
#include "operator/graphs/contract.h"
#include "platform/host/files.h"
#include "tests/operator/shock/program/run_up_peer.h"
#include "tests/operator/shock/program/shock_fixture.h"

namespace quorvel {
namespace {

using testing::HasSubstr;
using testing::Not;
using ShockProgram = ShockScreenTest;

// The preference program's line that holds the shaker's polarity.
constexpr size_t kPolarityLine = 94;

// Tells whether a user could change or press the control. A locked entry is refused although it is
// enabled, and kinds other than entries, buttons and choices, such as labels, never count.
bool Operable(const forms::Control& control) {
  if (!control.Enabled() || !ShockScreenTest::Shown(control)) return false;
  if (const auto* entry = dynamic_cast<const forms::Entry*>(&control)) return !entry->Locked();
  return dynamic_cast<const forms::Button*>(&control) ||
         dynamic_cast<const forms::Choice*>(&control);
}

// The set holds pointers into the form, so two sets can be compared only while the same form stays
// loaded.
std::set<const forms::Control*> OperableControls(const forms::Form& form) {
  std::set<const forms::Control*> controls;
  for (const forms::Control* control : form.Controls()) {
    if (Operable(*control)) controls.insert(control);
  }
  return controls;
}

// One pulse record and what the screen must make of it. The shown peak is a text of its own
// because it can differ from the record: 12.25 shows as 12.3, and a shock spectrum of 10 as 16.0.
struct Opening {
  PulseShape shape;
  float peak;
  PrePostOpt pre_post;
  bool long_frame;
  bool time_domain;
  std::string shown_peak;
  Graph graph;
};

TEST_F(ShockProgram, OpensOnTheFrameAndGraphOfThePulseRecord) {
  const Opening openings[] = {
      {PulseShape::kHalfSine, 30, PrePostOpt::kBestShockResponse, false, true, "30.0",
       kShockTimeGraph},
      {PulseShape::kTrapezoid, 12.25F, PrePostOpt::kMilStd810, true, false, "12.3",
       kShockFourierGraph},
      // The box shows the peak of the response, not that of the synthesized pulse.
      {PulseShape::kShockSpectrum, 10, PrePostOpt::kMinimumDrivePower, true, true, "16.0",
       kShockTimeGraph},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.shown_peak);
    Open([&] {
      Pulse.shape = opening.shape;
      Pulse.peak = opening.peak;
      Pulse.duration = 11;
      Pulse.pre_post = opening.pre_post;
      Pulse.long_frame = opening.long_frame;
      Pulse.time_domain = opening.time_domain;
    });
    EXPECT_EQ(ShokFrame15, opening.long_frame);
    EXPECT_EQ(ShokDomain, opening.time_domain ? ShockDomain::kTime : ShockDomain::kFourier);
    EXPECT_EQ(GphNum, opening.graph);
    EXPECT_EQ(GphPic, &user_.Find<forms::Picture>("ShokGph"));
    EXPECT_EQ(ShokMode, ShockScreen::kProgram);
    EXPECT_EQ(user_.Text("ShokBut"), "Program Shock Test");

    EXPECT_EQ(user_.Text("PeakAccel"), opening.shown_peak);
    EXPECT_EQ(user_.Text("PulseDur"), "11.0");
    // The option is found by the number of the enumerator, so the order of PulseShape, and of
    // PrePostOpt below, must match the indexes of the controls.
    EXPECT_TRUE(user_
                    .Find<forms::OptionButton>(
                        forms::Indexed("ShokPShape", static_cast<size_t>(opening.shape)))
                    .Value());
    EXPECT_TRUE(user_
                    .Find<forms::OptionButton>(
                        forms::Indexed("PrePulse", static_cast<size_t>(opening.pre_post)))
                    .Value());
    // Compared exactly: the record must keep 12.25 and not take over the rounded 12.3 from the
    // box.
    EXPECT_EQ(Pulse.peak, opening.peak) << "showing a pulse changes nothing of it";

    // The first activation has finished the set-up.
    EXPECT_EQ(RetCode, ReturnCode::kNone);
    EXPECT_TRUE(Enabled("ShokTestBut"));
    EXPECT_FALSE(Shown(user_.Find("RunPanel")));
    EXPECT_FALSE(Shown(user_.Find("LogPanel")));
    EXPECT_FALSE(Enabled("PrintGphBut"));

    user_.Click("ShokExitBut");
    EXPECT_EQ(user_.Focus(), "IntroExitBut");
  }
}

TEST_F(ShockProgram, TheShakerPolarityOptionFollowsTheProgramFile) {
  const std::filesystem::path preferences = PreferenceFile(TestKind::kShock);
  std::string inverted = host::ReadFile(preferences).value();
  size_t at = 0;
  // Skips 94 line ends, each two characters long, so that the position stops at the first
  // character of the line with index 94.
  for (size_t line = 0; line < kPolarityLine; ++line) at = inverted.find("\r\n", at) + 2;
  // Guards the edit below. If the layout of the file shifts, the test stops here instead of
  // overwriting some other setting.
  ASSERT_EQ(inverted.substr(at, 5), "\"N\"\r\n");
  // Swaps the three characters of the quoted letter and leaves the line end alone, so the length
  // of the file does not change.
  inverted.replace(at, 3, "\"I\"");

  Open();
  EXPECT_TRUE(user_.Find<forms::OptionButton>("ShokVsysPolN").Value());
  EXPECT_FALSE(user_.Find<forms::OptionButton>("ShokVsysPolI").Value());
  user_.Click("ShokExitBut");

  ASSERT_FALSE(host::ReplaceFile(preferences, inverted));
  Open();
  EXPECT_TRUE(user_.Find<forms::OptionButton>("ShokVsysPolI").Value());
  EXPECT_FALSE(user_.Find<forms::OptionButton>("ShokVsysPolN").Value());
  EXPECT_TRUE(Vsys.polarity_inverted) << "showing it changes nothing";
}

// Takes away one right at a time and looks at each control that was usable at the start. It
// therefore catches a control that stays open without its right as well as one that closes for the
// wrong right.
TEST_F(ShockProgram, EachRightGovernsItsControlsAndTheAccessVisitReappliesThem) {
  ModelCode.clear();
  Open();
  // The baseline is taken with the rights that Open leaves in force. Controls that are unusable
  // even then are not examined.
  const std::set<const forms::Control*> all = OperableControls(*forms::ActiveForm());
  // The patterns have to match a whole control name, hence the .* where names carry an index. A
  // new control that a right closes must be added to its pattern, or the loop below fails on it.
  const std::map<AcsItem, std::string> governed = {
      {AcsItem::kBreakPoints,
       "ShokPShape.*|Peak(Accel|Vel|Disp)|PulseDur|PrePulse.*|ShokBut|FreqRange"},
      {AcsItem::kInputSensitivity, "ShokCh[12](Sen|Alm|Abt)"},
      {AcsItem::kControlSource, "ShokCnt(Ch1|Ch2|Avg|Ext)"},
      {AcsItem::kAlarmsAborts, "ShokCnt(Al|Ab)(Db|Hi|Lo)|ShokCnt(Det|PcBut|MsBut)"},
      {AcsItem::kRunSchedule,
       "Eq(ManBut|AutoBut|Level)|HoldAtEq|TP(ManBut|ExtBut|AutoBut|TotPBut|TotTBut|TotPulBox|"
       "RepRBox)"},
      {AcsItem::kVibrationSystem, "ShokVsys(Shkr|Pay|Arm|Mxf|MxV|Mxd|PolN|PolI|Abrt|SysBut)"},
      {AcsItem::kProgramName, "ShokPgmName"},
      {AcsItem::kRecallProgram, "ShokPgm(Rcal|New)"},
      {AcsItem::kSaveProgram, "ShokPgm(Sav|Memo)"},
      {AcsItem::kGraphScreen, "ShokGphMnu"},
      {AcsItem::kRunTest, "ShokTestBut"},
  };
  for (const auto& [item, pattern] : governed) {
    // Built afresh on each pass, so exactly one right is missing and losses do not add up.
    Rights rights = Rights::Testing();
    rights[item] = false;
    Grant(rights);
    EXPECT_EQ(RetCode, ReturnCode::kNone);
    for (const forms::Control* control : all) {
      EXPECT_EQ(!Operable(*control), std::regex_match(control->Name(), std::regex(pattern)))
          << control->Name() << " without " << pattern;
    }
  }
  // Giving the rights back must reopen the same controls, which shows that nothing closed in the
  // loop stays closed.
  Grant(Rights::Testing());
  EXPECT_EQ(OperableControls(*forms::ActiveForm()), all);
}

TEST_F(ShockProgram, WithNoInterfaceUnitEveryProgramControlIsOpen) {
  PrepareMode(TestKind::kShock);
  // The table is emptied before SetAcsOk runs, so the controls found open below do not owe it to
  // rights stored there. This order is why the steps are written out here instead of calling Open.
  AcsTbl->all = {};
  AccessForm::SetAcsOk();
  OpenShockMode();
  EXPECT_EQ(AcsOk, Rights::Testing()) << "access management is not given away";
  for (const char* control :
       {"ShokPShape(5)", "PeakAccel", "ShokBut", "FreqRange", "ShokCh2Sen", "ShokCntCh1",
        "ShokCntDet", "TPRepRBox", "ShokVsysPolI", "ShokPgmSav", "ShokGphMnu", "ShokTestBut"}) {
    EXPECT_TRUE(Enabled(control)) << control;
  }
}

TEST_F(ShockProgram, ExitAndEscapeLeaveForTheMainMenu) {
  Open();
  user_.Press(forms::Key::kEscape);
  EXPECT_EQ(user_.Focus(), "IntroExitBut");
  // Leaving must unload the form and not just hide it.
  EXPECT_EQ(forms::IfLoaded<ShockTest>(), nullptr) << "the next entry loads it afresh";
  Open();
  EXPECT_TRUE(Enabled("ShokExitBut"));
  user_.Click("ShokExitBut");
  EXPECT_EQ(user_.Focus(), "IntroExitBut");
}

TEST_F(ShockProgram, ExitOnTheTestScreenGoesBackToTheProgramAndKeepsTheEngine) {
  Open();
  user_.Click("ShokTestBut");
  ASSERT_EQ(ShokMode, ShockScreen::kRun);
  // The same button that leaves for the main menu on the program screen leads back one screen
  // here, because ShokMode is kRun.
  user_.Click("ShokExitBut");
  EXPECT_EQ(ShokMode, ShockScreen::kProgram);
  EXPECT_EQ(user_.Text("ShokBut"), "Program Shock Test");
  EXPECT_TRUE(Shown(user_.Find("ProgramPanel")));
  EXPECT_NE(forms::IfLoaded<ShockTest>(), nullptr);
  EXPECT_EQ(brantle::EngineStatus(), 1) << "only Exit from the program screen stops the engine";
}

TEST_F(ShockProgram, ThePulseIsFiredInThePolarityOfTheProgram) {
  RunUpPeer peer;
  for (const bool polarity_a : {false, true}) {
    SCOPED_TRACE(polarity_a ? "A" : "B");
    Open([&] { Pulse.polarity_a = polarity_a; });
    // The run holds the polarity as a sign, 1 for A and -1 for B.
    EXPECT_EQ(peer.Run().PulsePol, polarity_a ? 1 : -1);
    // The button shown is the one that changes it.
    EXPECT_EQ(user_.Find("PolarityABut").Visible(), !polarity_a);
    EXPECT_EQ(user_.Find("PolarityBBut").Visible(), polarity_a);
    EXPECT_EQ(Pulse.polarity_a, polarity_a);
    user_.Click("ShokExitBut");
  }
}

TEST_F(ShockProgram, HelpMenuAndWhatsThisOpenTheScreensTopics) {
  Open();
  // The callback runs while the menu is up and has to choose an entry itself, or the menu would
  // stay open.
  user_.ExpectPrompt([](forms::Prompt& menu) {
    EXPECT_THAT(menu.Choices(),
                testing::ElementsAre("Pointer Help on", "Quorvel Help Topics", "Contact Tolvane",
                                     "Disclaimer-Warrantee", "Cancel"));
    menu.Choose("Cancel");
  });
  user_.Click("ShokHelpBut");

  user_.Click("ShokWTH");
  user_.Click("PeakAccel");
  EXPECT_THAT(user_.HelpText(), HasSubstr("The pulse"));
  // One click on this button serves for one control, so it is clicked again before the second
  // topic.
  user_.Click("ShokWTH");
  user_.Click("TPRepRBox");
  EXPECT_THAT(user_.HelpText(), HasSubstr("The run schedule"));

  // Every tip finds its control, and every topic its page.
  EXPECT_THAT(MissingTipControls(*forms::ActiveForm(), TipScreen::kShock), testing::IsEmpty());
  for (const forms::Control* control : forms::ActiveForm()->Controls()) {
    const std::string topic = std::to_string(control->HelpTopic()) + ".md";
    // A topic of 0 means that the control has no help page, so no file is looked for.
    EXPECT_TRUE(topic == "0.md" || exists(host::DataFolder() / "help" / topic)) << topic;
  }
}

TEST_F(ShockProgram, CtrlShiftOnTheClockShowsTheServiceDisplayAndAPlainPressEndsIt) {
  Open();
  const forms::Control& heading = user_.Find("Lbl(45)");
  // Kept from before the service display, which sets the heading in Courier, so that the end of
  // the test can check its return.
  const forms::Font normal = heading.GetFont();
  user_.MouseDown("ShokClock2", {.modifiers = {.shift = true, .ctrl = true}});
  EXPECT_EQ(user_.Find("ShokClock2").ForeColor(), forms::kBlue);
  EXPECT_EQ(heading.GetFont().name, "Courier");

  // Ctrl without Shift counts as a plain press here: the display needs both keys and ends on this
  // one.
  user_.MouseDown("ShokClock2", {.modifiers = forms::kCtrl});
  EXPECT_EQ(user_.Find("ShokClock2").ForeColor(), forms::kBlack);
  EXPECT_EQ(heading.GetFont(), normal);
  EXPECT_EQ(heading.Caption(), "&Run Schedule");
}

TEST_F(ShockProgram, TheCalibrationStepsNameThePulseOnlyWhenItsFileIsThere) {
  Open();
  // This half has to come first, since the file written below would make the extra step appear.
  EXPECT_THAT(user_.Text("EqText"), Not(HasSubstr("first rampdown")));
  user_.Click("ShokExitBut");

  // Written while the screen is closed, so that the second opening is the one that finds it.
  ASSERT_FALSE(
      host::ReplaceFile(host::PathOf(host::Folder::kQVUtil) / "TPCalPulse.dat", "0, 0\r\n"));
  Open();
  EXPECT_TRUE(CalPulseOk);
  EXPECT_THAT(
      user_.Text("EqText"),
      HasSubstr("4. Enter the .5 ms absolute accel. pk volts, as measured from the bottom"));
}

}  // namespace
}  // namespace quorvel
