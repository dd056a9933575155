/*
 * Builds the shock screen when the form is made: it places the controls, fills the pop-up menus,
 * writes the starting texts and then calls the Connect methods. The constructor is the single path
 * through this code, and its order matters because later steps work on controls that the Place
 * methods have already set up. Places are given in pixels through Px and are measured from the
 * parent, be it the window, a panel or a group. Some panels share one rectangle, with one of them
 * left unhidden at the start, so changing a shared rectangle moves the panels together.
 */
#include "operator/common/group_style.h"
#include "operator/common/run_style.h"
#include "operator/shock/program/help_topics.h"
#include "operator/shock/program/run_look.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/results/shock_graphs.h"

namespace quorvel {
namespace {

using forms::Align;
using forms::Border;
using forms::Font;
using forms::Indexed;
using forms::kHidden;
using forms::kLocked;
using forms::kNoTabStop;
using forms::kPlain;
using forms::Look;
using namespace style;

// A fixed window of 996 by 718 pixels: the bar, the graph with the pulse or the run to its right,
// and a row of panels along the bottom. Both screens keep the same places; the test screen shows
// the run in place of the pulse and the log in place of the inputs.
constexpr forms::Rect kWindow = Px(0, 0, 996, 718);
// Gaps of 8 pixels part the blocks: 588 + 400 = 988 leaves 8 of the window's 996, and 48 + 356 =
// 404 ends 8 above kLowerTop. The pulse panel and RunPanel both take this place.
constexpr forms::Rect kRightColumn = Px(588, 48, 400, 356);
// Top edge of the bottom row, whose four places run from 8 to 264, 272 to 412, 420 to 700 and 708
// to 988. Widening one means moving its neighbours, whose left edges are written out where they
// are placed.
constexpr double kLowerTop = 412;
// 412 + 298 = 710, which keeps the 8 pixel margin above the window's lower edge at 718.
constexpr double kLowerHeight = 298;
// SensitivityPanel, LogPanel and EqPanel share this place. The last two are hidden as soon as they
// are filled, so code that shows one of the three has to hide the one it replaces.
constexpr forms::Rect kInputsPlace = Px(8, kLowerTop, 256, kLowerHeight);
/// The control signal's meters on the run panel, and the channels' in the same place.
constexpr forms::Rect kMetersOnRunPanel = Px(8, 30, 384, 104);

const Look kTestButton{.font = Font{"Arial", 16, true}, .fore = forms::kWhite, .back = kTitleBlue};
const Look kUnitLabel{.font = kNote.font, .fore = kNoteGrey};
// For the pre-pulse and post-pulse durations, which are shown but not typed in; the grey ground
// goes with the kLocked flag that they get in PlacePulse.
const Look kLockedEntry{
    .font = kNumberEntry.font, .back = forms::Rgb(240, 240, 240), .align = Align::kRight};
const Look kMeterUnit{.font = kNote.font, .fore = kNoteGrey, .align = Align::kCenter};
const Look kCellTitle{
    .font = Font{"Arial", 8.25, true}, .fore = kDarkBlue, .align = Align::kCenter};
const Look kCell{.font = Font{"Arial", 9.75, true},
                 .back = forms::kWhite,
                 .align = Align::kCenter,
                 .border = Border::kSingle};
// Uses the same shock_look values that GiveUpLoopCheck passes to ShowRunButton with the word
// Start, so the button looks the same before a run and after a loop check that gave up.
const Look kStart{.font = Font{"Arial", shock_look::kRunWordPoints, true},
                  .back = shock_look::kReady};
// For the two areas that lie over the meter figures; a border would draw a frame around those
// figures.
const Look kClickArea{.border = Border::kNone};
const Look kRowTitle{.font = kBoldFont, .fore = kDarkBlue};
// Shared by the log box and the annotation box, which take turns in one place on LogPanel.
const Look kLog{.font = Font{"Arial", 9.75}};

}  // namespace

// The Place methods come first, then the menus and the starting texts, then the Connect methods,
// so the starting texts are in the boxes before the Connect methods run. A new panel needs its
// Place call ahead of whichever step first uses its controls.
ShockTest::ShockTest()
    : Form({.name = "ShockTest",
            .caption = "Shock Test",
            .width = kWindow.width,
            .height = kWindow.height,
            .look = kScreen}) {
  SetHelpTopic(kShockScreenTopic);
  PlaceGraph();
  PlacePulse();
  PlaceRun();
  PlaceInputs();
  PlaceLog();
  PlaceEqualization();
  PlaceSchedule();
  PlaceShaker();
  // Ends at 708 + 280 = 988, in line with the right column above it.
  program_panel_.PlaceOn(*this, Px(708, kLowerTop, 280, kLowerHeight));
  PlaceBar();
  FillMenus();
  ShowDesignTexts();
  ConnectServiceButtons();
  ConnectInputChannels();
  ConnectAlarmPanel();
  ConnectControlBand();
  ConnectPulsePanel();
  ConnectProgramPanel();
  ConnectSchedule();
  ConnectShaker();
  ConnectGraphCommands();
  ConnectRunSequence();
  ConnectEngineLink();
  ConnectUnitLink();
  ConnectRunEntry();
  ConnectFrameSwitch();
  ConnectRunLimits();
  ConnectTestLog();
  // Takes the ground colour that PlacePulse gave the box through kLockedEntry. It must be read
  // after that call and before anything recolours the box, or a different colour is remembered.
  post_pulse_back_ = PostPulDur.BackColor();
  help_menu_.Connect(*this, TipScreen::kShock, "Shok", ShokHelpBut, ShokWTH);
}

// clang-format off

void ShockTest::PlaceBar() {
  // The ampersand marks a caption's access key; the bar takes T, G, S, H and E. ShokBut carries
  // the screen's title and is passed over by the Tab key. The title ends at 580, level with the
  // graph, and the Exit button at 988, level with the right column.
  Add({
      {ShokTestBut,  "ShokTestBut",  Px(8, 6, 112, 36),   "&Test",              kTestButton},
      {ShokGphMnu,   "ShokGphMnu",   Px(128, 6, 96, 36),  "&Graph",             kBarButton},
      {ShokBut,      "ShokBut",      Px(232, 6, 348, 36), "Program Shock Test", kBarTitle, kNoTabStop},
      {ShokAccesBut, "ShokAccesBut", Px(588, 6, 104, 36), "Acce&ss",            kBarButton},
      {ShokHelpBut,  "ShokHelpBut",  Px(700, 6, 96, 36),  "&Help",              kBarButton},
      {ShokWTH,      "ShokWTH",      Px(804, 6, 40, 36),  "?",                  kBarButton},
      {ShokExitBut,  "ShokExitBut",  Px(876, 6, 112, 36), "&Exit",              kBarButton},
  });
}

// The picture ends at 372 and its buttons run from 378 to 404, level with the foot of the right
// column. Both the picture and the button row span 8 to 580.
void ShockTest::PlaceGraph() {
  Add({
      {ShokGph,         "ShokGph",         Px(8, 48, 572, 324),   "Shock graph"},
      {DomainBut,       "DomainBut",       Px(8, 378, 140, 26),   "Display D&omain", kButton},
      {ShokDispDataBut, "ShokDispDataBut", Px(156, 378, 140, 26), "Displa&y Data",   kButton},
      {PrintGphBut,     "PrintGphBut",     Px(440, 378, 140, 26), "Pr&int Graph",    kButton},
  });
  // Every shock graph is drawn in the same space, whatever the picture's size.
  ShokGph.SetScale({0, 0, kShockPlotWidth, kShockPlotHeight});
  // LockForPulse puts the default pointer back on the graph while a pulse is under way, so the
  // cross has to be set again afterwards by whoever unlocks the screen.
  ShokGph.SetMousePointer(forms::Pointer::kCross);
}

// The panel lies in the same place as RunPanel, and it is the one seen first because PlaceRun
// hides the other. Its groups and its clock are placed on the panel itself, so they move and hide
// with it.
void ShockTest::PlacePulse() {
  // The control's name text is "ProgramPanel", but the member program_panel_ is a different panel,
  // which the constructor places in the bottom row.
  Add({{pulse_panel_, "ProgramPanel", kRightColumn, "", {.back = kScreenGrey, .border = Border::kNone}}});

  shape_group_.PlaceOn(pulse_panel_, "ShapeGroup", Px(0, 0, 180, 170), "Shoc&k Pulse", kPulseTopic);
  // The captions go by the index in ShokPShape. The loop runs to that array's size, so this list
  // must hold at least as many entries, in the same order, or it is read past its end.
  const char* const shapes[] = {"Half Sine", "Terminal pk Sawtooth", "Initial pk Sawtooth",
                                "Triangle",  "Trapezoid",            "Shock Spectrum"};
  // Rows are 22 pixels apart: shape 3, "Triangle", starts at 30 + 66 = 96, and shape 5 starts at
  // 140 and ends at 160, inside the group's 170.
  for (size_t shape = 0; shape < ShokPShape.size(); ++shape) {
    shape_group_.Add({{ShokPShape[shape], Indexed("ShokPShape", shape),
                       Px(10, 30 + 22 * static_cast<double>(shape), 164, 20), shapes[shape]}});
  }

  level_group_.PlaceOn(pulse_panel_, "LevelGroup", Px(188, 0, 212, 170), "Level / &Duration",
                       kPulseTopic);
  // Four rows, 32 pixels apart, in three columns: label from 8, entry from 120, unit from 180. The
  // units of velocity and displacement are members that other code can reach, while "g" and "ms"
  // are fixed legends.
  level_group_.Add({
      {PeakAccelLbl, "Lbl(31)",   Px(8, 32, 112, 22),   "Peak Acceleration"},
      {PeakAccel,    "PeakAccel", Px(120, 32, 56, 22),  "Peak acceleration", kNumberEntry},
      level_group_.Legend(Px(180, 32, 28, 22), "g", kUnitLabel),
      level_group_.Legend(Px(8, 64, 112, 22), "Duration"),
      {PulseDur,     "PulseDur",  Px(120, 64, 56, 22),  "Pulse duration",    kNumberEntry},
      level_group_.Legend(Px(180, 64, 28, 22), "ms", kUnitLabel),
      level_group_.Legend(Px(8, 96, 112, 22), "Peak Velocity"),
      {PeakVel,      "PeakVel",   Px(120, 96, 56, 22),  "Peak velocity",     kNumberEntry},
      {PVlabel,      "PVlabel",   Px(180, 96, 28, 22),  "ips",               kUnitLabel},
      level_group_.Legend(Px(8, 128, 112, 22), "Displacement"),
      {PeakDisp,     "PeakDisp",  Px(120, 128, 56, 22), "Peak to peak displacement", kNumberEntry},
      {PDLabel,      "PDLabel",   Px(180, 128, 28, 22), "inch",              kUnitLabel},
  });

  pre_post_group_.PlaceOn(pulse_panel_, "PrePostGroup", Px(0, 178, 400, 140), "Pre/Post P&ulse",
                          kPulseTopic);
  // In the order of the PrePulse array, under the same rule as the shapes: a button added to the
  // array needs its caption here.
  const char* const options[] = {"Best Shock Response", "Minimum Displacement, Ramp",
                                 "Minimum Drive Power, Ramp", "Mil-Std-810, Ramp"};
  // Rows are 26 pixels apart, so option 3 starts at 30 + 78 = 108 and ends at 130, inside the
  // group's 140. A fifth row would start at 134 and overrun it.
  for (size_t option = 0; option < PrePulse.size(); ++option) {
    pre_post_group_.Add({{PrePulse[option], Indexed("PrePulse", option),
                          Px(10, 30 + 26 * static_cast<double>(option), 196, 22), options[option]}});
  }
  // Both durations are locked, so their values come from the program's code and not from typing.
  // The post-pulse label, box and unit are all members, while the pre-pulse side has fixed
  // legends.
  pre_post_group_.Add({
      pre_post_group_.Legend(Px(220, 30, 172, 18), "Pre-Pulse"),
      {PrePulDur,     "PrePulDur",  Px(220, 50, 72, 22),  "Pre-pulse duration",  kLockedEntry, kLocked},
      pre_post_group_.Legend(Px(298, 50, 40, 22), "msec", kUnitLabel),
      {PostPulseLbl,  "Lbl(5)",     Px(220, 80, 172, 18), "Post-Pulse"},
      {PostPulDur,    "PostPulDur", Px(220, 100, 72, 22), "Post-pulse duration", kLockedEntry, kLocked},
      {PostPulseUnit, "Lbl(46)",    Px(298, 100, 40, 22), "msec",                kUnitLabel},
  });

  // Stands below the last group, from 326 to 354 of the panel's 356. RunPanel has a clock read-out
  // of its own, because this one is hidden along with the pulse panel.
  pulse_panel_.Add({{ShokClock2, "ShokClock2", Px(0, 326, 400, 28), "", kReadOut}});
}

// Lays out the run panel, hides it, and then has PlaceMeters and PlaceChannels fill the strip from
// 30 to 134 that is left free here under the heading.
void ShockTest::PlaceRun() {
  RunPanel.PlaceOn(*this, "RunPanel", kRightColumn, "Shock Test", kRunTopic);
  // The two polarity buttons share one place and B starts hidden, so showing one means hiding the
  // other. ShokContOut gets no scale here: ShowDriveLevel sets 100 by 10 before it draws, so the
  // picture's size can change without touching the drawing code.
  RunPanel.Add({
      RunPanel.Legend(Px(8, 138, 44, 16), "Drive", kNote),
      {ShokContOut,    "ShokContOut",    Px(52, 140, 340, 12),  "Controller output"},
      {ShokSysStatus,  "ShokSysStatus",  Px(8, 158, 384, 28),   "", Display(12)},
      {CalcBar,        "CalcBar",        Px(8, 188, 384, 6),    "Progress"},
      {ShokRunBut,     "ShokRunBut",     Px(8, 200, 188, 62),   "S&tart",    kStart},
      {ShokStopBut,    "ShokStopBut",    Px(204, 200, 188, 62), "&End Test", kStopButton},
      {ShokResetBut,   "ShokResetBut",   Px(8, 268, 88, 28),    "&Reset",    kButton},
      {ShokUpBut,      "ShokUpBut",      Px(100, 268, 44, 28),  "U&P",       kButton},
      {ShokDnBut,      "ShokDnBut",      Px(148, 268, 44, 28),  "&DN",       kButton},
      {PolarityABut,   "PolarityABut",   Px(204, 268, 92, 28),  "Polarity A", kButton},
      {PolarityBBut,   "PolarityBBut",   Px(204, 268, 92, 28),  "Polarity B", kButton, kHidden},
      {ShokAlarmOnBut, "ShokAlarmOnBut", Px(300, 268, 92, 28),  "&Alarm-Abort", kButton},
      {OutputLite,     "OutputLite",     Px(8, 302, 58, 20),    "Output",    kLamp},
      {ExtRunStat,     "ExtRunStat",     Px(70, 302, 58, 20),   "Ext Run",   kLamp},
      {EStopStat,      "EStopStat",      Px(132, 302, 58, 20),  "E-Stop",    kLamp},
      {ExtAlarmStat,   "ExtAlarmStat",   Px(194, 302, 58, 20),  "Alarm",     kLamp},
      {ShokCh1AlLite,  "ShokCh1AlLite",  Px(300, 302, 44, 20),  "Ch 1",      kLamp},
      {ShokCh2AlLite,  "ShokCh2AlLite",  Px(348, 302, 44, 20),  "Ch 2",      kLamp},
      RunPanel.Legend(Px(8, 328, 64, 22), "Full Test"),
      {FullTstTime,    "FullTstTime",    Px(72, 328, 84, 22),   "00:00:00",  kReadOut},
      {FullTstRstBut,  "FullTstRstBut",  Px(160, 328, 36, 22),  "R&st",      kSmallButton},
      {ShokClock,      "ShokClock",      Px(204, 328, 188, 22), "",          kReadOut},
  });
  // The pulse panel holds the same rectangle and is the one to be seen until the test screen is
  // opened.
  RunPanel.SetVisible(false);
  PlaceMeters();
  PlaceChannels();
}

// Fills the first of two views that share the meter strip: large figures for the control signal.
// The second view, with the separate channels, comes from PlaceChannels.
void ShockTest::PlaceMeters() {
  // A child of RunPanel, so it is hidden and shown with it; ChannelPanel is not.
  RunPanel.Add({{ControlPanel, "ControlPanel", kMetersOnRunPanel, "", kPanel}});
  // The velocity and displacement units are members, as on the pulse panel, while "(g pk)" is a
  // fixed legend. BacToFullBut starts hidden in the row of the reference and the pulse count.
  ControlPanel.Add({
      {ShokAccelMeter,  "ShokAccelMeter",  Px(6, 20, 120, 40),  ".00", Display(20)},
      {ShokVelMeter,    "ShokVelMeter",    Px(132, 20, 120, 40), ".00", Display(20)},
      {ShokDispMeter,   "ShokDispMeter",   Px(258, 20, 120, 40), ".00", Display(20)},
      {ShokVelMtrUnit,  "ShokVelMtrUnit",  Px(132, 60, 120, 14), "(in./sec. pk)", kMeterUnit},
      {ShokDispMtrUnit, "ShokDispMtrUnit", Px(258, 60, 120, 14), "(inch p-p)", kMeterUnit},
      {ShokDmdAcc,      "ShokDmdAcc",      Px(86, 78, 60, 20),   ".00", kCell},
      {ShokPulseDisp,   "ShokPulseDisp",   Px(318, 78, 60, 20),  "0", kCell},
      {BacToFullBut,    "BacToFullBut",    Px(150, 78, 120, 20), "Next Pulse- Pgm Accel.", kSmallButton, kHidden},
  });
  // The legends are made by RunPanel but added to ControlPanel, so their places count from
  // ControlPanel: the title at 6, 4 stands at 14, 34 on the run panel.
  ControlPanel.Add({
      {ShokAccMtrLbl, "ShokAccMtrLbl", Px(6, 4, 120, 16), "Acceleration", kMeterTitle},
      RunPanel.Legend(Px(132, 4, 120, 16), "Velocity", kMeterTitle),
      RunPanel.Legend(Px(258, 4, 120, 16), "Displacement", kMeterTitle),
      RunPanel.Legend(Px(6, 60, 120, 14), "(g pk)", kMeterUnit),
      RunPanel.Legend(Px(6, 78, 78, 20), "Reference, g"),
      RunPanel.Legend(Px(260, 78, 56, 20), "Pulses", {.align = Align::kRight}),
  });
  // Over the meters, below the button that lies on them.
  ControlPanel.Add({{ChannelPanelBut, "ChannelPanelBut", Px(0, 0, 384, 76), "", kClickArea}});
}

// Builds the second view of the meter strip: a table of control, channel 1 and channel 2 against
// acceleration, velocity and displacement.
void ShockTest::PlaceChannels() {
  // ChannelPanel is added to the form itself, so the strip's place on the run panel is turned into
  // window terms: left 588 + 8 = 596, top 48 + 30 = 78, size 384 by 104.
  const forms::Rect place{kRightColumn.left + kMetersOnRunPanel.left,
                          kRightColumn.top + kMetersOnRunPanel.top, kMetersOnRunPanel.width,
                          kMetersOnRunPanel.height};
  // Being a child of the form, it does not disappear when RunPanel is hidden. Code that leaves the
  // test screen has to hide it as well.
  Add({{ChannelPanel, "ChannelPanel", place, "", kPanel, kHidden}});
  // Columns start at 80, 180 and 280 and rows at 28, 48 and 68. DetRef gets the same text as
  // ShokDmdAcc on the other view, both from ShowReferenceCaptions, so the reference agrees
  // whichever view is showing.
  ChannelPanel.Add({
      {DetChanLbl, "DetChanLbl", Px(6, 1, 70, 13), "Channel", kCellTitle},
      RunPanel.Legend(Px(80, 1, 96, 13), "Accel. (g pk)", kCellTitle),
      RunPanel.Legend(Px(180, 1, 96, 13), "Velocity", kCellTitle),
      RunPanel.Legend(Px(280, 1, 96, 13), "Displacement", kCellTitle),
      {DetVelLbl,  "DetVelLbl",  Px(180, 14, 96, 12), "(in./sec. pk)", kMeterUnit},
      {DetDispLbl, "DetDispLbl", Px(280, 14, 96, 12), "(inch p-p)",    kMeterUnit},
      RunPanel.Legend(Px(6, 28, 70, 18), "Control", kRowTitle),
      {DetCntAcc,  "DetCntAcc",  Px(80, 28, 96, 18),  ".00", kCell},
      {DetCntVel,  "DetCntVel",  Px(180, 28, 96, 18), ".00", kCell},
      {DetCntDis,  "DetCntDis",  Px(280, 28, 96, 18), ".00", kCell},
      RunPanel.Legend(Px(6, 48, 70, 18), "Channel 1", kRowTitle),
      {DetCh1Acc,  "DetCh1Acc",  Px(80, 48, 96, 18),  ".00", kCell},
      {DetCh1Vel,  "DetCh1Vel",  Px(180, 48, 96, 18), ".00", kCell},
      {DetCh1Dis,  "DetCh1Dis",  Px(280, 48, 96, 18), ".00", kCell},
      RunPanel.Legend(Px(6, 68, 70, 18), "Channel 2", kRowTitle),
      {DetCh2Acc,  "DetCh2Acc",  Px(80, 68, 96, 18),  ".00", kCell},
      {DetCh2Vel,  "DetCh2Vel",  Px(180, 68, 96, 18), ".00", kCell},
      {DetCh2Dis,  "DetCh2Dis",  Px(280, 68, 96, 18), ".00", kCell},
      RunPanel.Legend(Px(6, 86, 72, 16), "Reference, g", kNote),
      {DetRef,      "DetRef",      Px(80, 86, 60, 16),   ".00", kCell},
      {BakToFullBut, "BakToFullBut", Px(150, 86, 120, 16), "Next Pulse- Pgm Accel.", kSmallButton, kHidden},
      RunPanel.Legend(Px(272, 86, 44, 16), "Pulses", {.font = kNote.font, .align = Align::kRight}),
      {DetPulseCnt, "DetPulseCnt", Px(318, 86, 58, 16),  "0", kCell},
  });
  // Ends at 84, just above the bottom row at 86, so that BakToFullBut stays free for its own
  // clicks. The area on ControlPanel ends at 76 above its row at 78 for the same reason.
  ChannelPanel.Add({{ControlPanelBut, "ControlPanelBut", Px(0, 0, 384, 84), "", kClickArea}});
}

// Places the input panel that the screen opens with. Its check boxes keep to two columns, at 180
// and 220, from the channel rows down to the offset rows.
void ShockTest::PlaceInputs() {
  Panel& panel = SensitivityPanel;
  panel.PlaceOn(*this, "SensitivityPanel", kInputsPlace, "&Control / Input ", kInputsTopic);
  // The sensitivity entries stand under "mV/g" and the check boxes under "Alarm" and "Abort". The
  // control mode group is added here as an empty frame and filled afterwards.
  panel.Add({
      panel.Legend(Px(8, 26, 70, 16), "Input", kColumnTitle),
      panel.Legend(Px(80, 26, 84, 16), "mV/g", kColumnTitle),
      panel.Legend(Px(168, 26, 40, 16), "Alarm", kColumnTitle),
      panel.Legend(Px(208, 26, 40, 16), "Abort", kColumnTitle),
      panel.Legend(Px(8, 44, 70, 22), "Channel 1"),
      {ShokCh1Sen, "ShokCh1Sen", Px(80, 44, 84, 22),  "Channel 1 sensitivity", kNumberEntry},
      {ShokCh1Alm, "ShokCh1Alm", Px(180, 44, 20, 22), "Channel 1 alarm"},
      {ShokCh1Abt, "ShokCh1Abt", Px(220, 44, 20, 22), "Channel 1 abort"},
      {ShokCh2Lbl, "ShokCh2Lbl", Px(8, 70, 70, 22),   "Channel 2"},
      {ShokCh2Sen, "ShokCh2Sen", Px(80, 70, 84, 22),  "Channel 2 sensitivity", kNumberEntry},
      {ShokCh2Alm, "ShokCh2Alm", Px(180, 70, 20, 22), "Channel 2 alarm"},
      {ShokCh2Abt, "ShokCh2Abt", Px(220, 70, 20, 22), "Channel 2 abort"},
      {ShokCntLbl, "ShokCntLbl", Px(8, 100, 240, 18), "Control Mode", kSubtitle},
      {control_group_, "ControlGroup", Px(8, 118, 240, 22), "", kGroup},
  });
  // Places count from the group, not from the panel. The fourth button ends at 180 + 56 = 236 of
  // the group's 240, so there is no room for a fifth at this width.
  control_group_.Add({
      {ShokCntCh1, "ShokCntCh1", Px(0, 0, 56, 22),   "Ch1"},
      {ShokCntCh2, "ShokCntCh2", Px(60, 0, 56, 22),  "Ch2"},
      {ShokCntAvg, "ShokCntAvg", Px(120, 0, 56, 22), "Avg"},
      {ShokCntExt, "ShokCntExt", Px(180, 0, 56, 22), "Ext"},
  });
  // The lower half reuses the columns above with new headings: the box at 180 now means "High" and
  // the one at 220 "Low". The detect time has its unit buttons in a group of their own, apart from
  // the control mode.
  panel.Add({
      {ShokOfstLabel, "ShokOfstLabel", Px(8, 148, 150, 16), "Offset, % of Peak Accel", kSubtitle},
      panel.Legend(Px(168, 148, 40, 16), "High", kColumnTitle),
      panel.Legend(Px(208, 148, 40, 16), "Low", kColumnTitle),
      {ShokCntAlLbl, "ShokCntAlLbl", Px(8, 166, 70, 22),   "Alarm"},
      {ShokCntAlDb,  "ShokCntAlDb",  Px(80, 166, 84, 22),  "Alarm offset", kNumberEntry},
      {ShokCntAlHi,  "ShokCntAlHi",  Px(180, 166, 20, 22), "Alarm high"},
      {ShokCntAlLo,  "ShokCntAlLo",  Px(220, 166, 20, 22), "Alarm low"},
      {ShokCntAbLbl, "ShokCntAbLbl", Px(8, 192, 70, 22),   "Abort"},
      {ShokCntAbDb,  "ShokCntAbDb",  Px(80, 192, 84, 22),  "Abort offset", kNumberEntry},
      {ShokCntAbHi,  "ShokCntAbHi",  Px(180, 192, 20, 22), "Abort high"},
      {ShokCntAbLo,  "ShokCntAbLo",  Px(220, 192, 20, 22), "Abort low"},
      {ShokCntDLbl,  "ShokCntDLbl",  Px(8, 222, 70, 22),   "Detect Time"},
      {ShokCntDet,   "ShokCntDet",   Px(80, 222, 84, 22),  "Detect time", kNumberEntry},
      {detect_unit_group_, "DetectUnitGroup", Px(170, 222, 82, 22), "", kGroup},
      panel.Legend(Px(8, 256, 70, 32), "Control Freq Cutoff"),
      {FreqRange,    "FreqRange",    Px(80, 260, 84, 22),  "Control frequency cutoff", kNumberEntry},
      panel.Legend(Px(170, 260, 40, 22), "Hz", kUnitLabel),
  });
  // The pair fills the group: 34 + 48 = 82, its whole width.
  detect_unit_group_.Add({
      {ShokCntPcBut, "ShokCntPcBut", Px(0, 0, 32, 22),  "%"},
      {ShokCntMsBut, "ShokCntMsBut", Px(34, 0, 48, 22), "msec"},
  });
}

// Places the log in the inputs' rectangle and leaves it hidden, since the screen opens with the
// inputs.
void ShockTest::PlaceLog() {
  LogPanel.PlaceOn(*this, "LogPanel", kInputsPlace, "Test Log", kLogTopic);
  // Three buttons share the place at 8, 28 and two boxes the place at 8, 54, with one of each
  // unhidden. Switching the view means changing a button and a box together. The log is locked
  // against typing; the annotation box is not.
  LogPanel.Add({
      {ShokTstAnoBut, "ShokTstAnoBut", Px(8, 28, 76, 22),    "Summary", kSmallButton},
      {ShokTstSumBut, "ShokTstSumBut", Px(8, 28, 76, 22),    "Log",     kSmallButton, kHidden},
      {ShokTstLogBut, "ShokTstLogBut", Px(8, 28, 76, 22),    "Notes",   kSmallButton, kHidden},
      {ShokTstLog,    "ShokTstLog",    Px(8, 54, 240, 176),  "Test log", kLog, kLocked},
      {ShokBigAnno,   "ShokBigAnno",   Px(8, 54, 240, 176),  "Graph annotation", kLog, kHidden},
      {LogClearBut,   "LogClearBut",   Px(8, 236, 116, 26),  "Clear Log",   kButton},
      {LogRecallBut,  "LogRecallBut",  Px(132, 236, 116, 26), "Recall Test", kButton},
      {LogSaveBut,    "LogSaveBut",    Px(8, 266, 116, 26),  "Save Test",   kButton},
      {LogPrintBut,   "LogPrintBut",   Px(132, 266, 116, 26), "Print Log",  kButton},
  });
  // The annotation is the text typed on this panel, and it is held to 480 characters.
  ShokBigAnno.SetMaxLength(480);
  LogPanel.SetVisible(false);
}

// Places the calibration panel, also hidden in the inputs' rectangle. PrepareCalibrationPulse
// writes the stored calibration notes into EqMemoBox before the calibration pulse is offered.
void ShockTest::PlaceEqualization() {
  EqPanel.PlaceOn(*this, "EqPanel", kInputsPlace, "Equalization/Calibration",
                  kEqualizationTopic);
  // The capture's status stands beside its two buttons, tall enough for its two lines.
  EqPanel.Add({
      {EqText,        "EqText",        Px(8, 28, 240, 138), "Calibration instructions", kNote, kLocked},
      {EqRecPkLbl,    "EqRecPkLbl",    Px(8, 170, 112, 22), "Pk Accel. voltage (V)"},
      {EqRecPk,       "EqRecPk",       Px(122, 170, 126, 22), "Observed peak volts", kNumberEntry},
      {EqMemoLbl,     "EqMemoLbl",     Px(8, 195, 60, 22),  "Cal Memo"},
      {EqMemoBox,     "EqMemoBox",     Px(70, 195, 178, 22), "Equalization notes", kTextEntry},
      {EqCapBut,      "EqCapBut",      Px(8, 220, 116, 22),  "Capture Eq",  kButton},
      {EqClearBut,    "EqClearBut",    Px(8, 245, 116, 22),  "Clr Eq",      kButton, forms::kDisabled},
      {EqCapStatLite, "EqCapStatLite", Px(132, 220, 116, 47), "", kLamp},
      {EqSaveBut,     "EqSaveBut",     Px(8, 270, 116, 22),  "Save / Done", kButton},
      {EqCancelBut,   "EqCancelBut",   Px(132, 270, 116, 22), "Cancel",     kButton},
  });
  EqPanel.SetVisible(false);
}

// Places the run schedule. The trigger and test-end choices each stand in a group of their own, so
// that the one for equalization, the one for test pulses and the one for the end are made
// separately.
void ShockTest::PlaceSchedule() {
  // Added as a plain panel without a heading of its own, which is why ScheduleHeading is placed on
  // it by hand below.
  Add({{schedule_panel_, "SchedulePanel", Px(272, kLowerTop, 140, kLowerHeight), "", kPanel,
        kPlain, kScheduleTopic}});
  // The heading's width goes through Px to turn 140 pixels into the form's units, while
  // kHeaderHeight is used as it stands. HoldAtEq starts hidden and TPTotPulBox disabled, so code
  // that needs them must bring them in.
  schedule_panel_.Add({
      {ScheduleHeading, "Lbl(45)", {0, 0, Px(0, 0, 140, 0).width, kHeaderHeight}, "&Run Schedule", kHeader},
      {EqMLbl,    "EqMLbl",    Px(8, 26, 124, 18),  "Equalization", kSubtitle},
      {eq_trigger_group_, "EqTriggerGroup", Px(8, 44, 124, 40), "", kGroup},
      {LvlLbl,    "LvlLbl",    Px(8, 86, 70, 22),   "Level (dB)"},
      {EqLevel,   "EqLevel",   Px(80, 86, 52, 22),  "Equalization level", kNumberEntry},
      {HoldAtEq,  "HoldAtEq",  Px(8, 110, 124, 20), "Hold after Eq", {}, kHidden},
      {TPMLbl,    "TPMLbl",    Px(8, 132, 124, 18), "Test Pulses", kSubtitle},
      {pulse_trigger_group_, "PulseTriggerGroup", Px(8, 150, 124, 60), "", kGroup},
      {TPRepRLbl, "TPRepRLbl", Px(8, 212, 68, 22),  "Rep. Rate (sec)", kNote},
      {TPRepRBox, "TPRepRBox", Px(76, 212, 56, 22), "Repetition rate", kNumberEntry},
      {test_end_group_, "TestEndGroup", Px(8, 236, 124, 36), "", kGroup},
      {TPlbl,     "TPlbl",     Px(8, 272, 60, 22),  "Test Pulses", kNote},
      {TPTotPulBox, "TPTotPulBox", Px(68, 272, 64, 22), "Total test pulses or time", kCentredEntry, forms::kDisabled},
  });
  // Two rows of 20 fill the group's height of 40; a further choice needs a taller group and lower
  // rows beneath it.
  eq_trigger_group_.Add({
      {EqManBut,  "EqManBut",  Px(0, 0, 124, 20),  "Manual Trigger"},
      {EqAutoBut, "EqAutoBut", Px(0, 20, 124, 20), "Automatic"},
  });
  pulse_trigger_group_.Add({
      {TPManBut,  "TPManBut",  Px(0, 0, 124, 20),  "Manual Trigger"},
      {TPExtBut,  "TPExtBut",  Px(0, 20, 124, 20), "External Trigger"},
      {TPAutoBut, "TPAutoBut", Px(0, 40, 124, 20), "Automatic"},
  });
  // Rows of 18, not 20, because the group is just 36 high and the total's box follows directly at
  // 272.
  test_end_group_.Add({
      {TPTotPBut, "TPTotPBut", Px(0, 0, 124, 18),  "Total Pulses"},
      {TPTotTBut, "TPTotTBut", Px(0, 18, 124, 18), "Total Test Time"},
  });
  // Room for a time such as "000:00:00", which is 3 + 1 + 2 + 1 + 2 = 9 characters. The same box
  // takes a number of pulses or a time.
  TPTotPulBox.SetMaxLength(9);
}

// Adds the shock test's own controls to the shaker panel, which must have been placed first.
void ShockTest::PlaceShaker() {
  shaker_panel_.PlaceOn(*this, Px(420, kLowerTop, 280, kLowerHeight));
  // Rows are counted from here so that they follow the panel's own contents if those grow. The
  // abort lamp starts 27 higher and, being 22 tall, ends 5 above this line, among the panel's own
  // rows.
  const double top = shaker_panel_.FreeTop();
  // The lamp takes the place of the Abort box on the test screen.
  shaker_panel_.Add({
      {AbortLite, "AbortLite", Px(218, top - 27, 56, 22), "Abort", kLamp, kHidden},
      shaker_panel_.Legend(Px(8, top + 2, 120, 22), "System Polarity"),
      {polarity_group_, "PolarityGroup", Px(132, top + 2, 140, 22), "", kGroup},
  });
  polarity_group_.Add({
      {ShokVsysPolN, "ShokVsysPolN", Px(0, 0, 64, 22),  "Pos"},
      {ShokVsysPolI, "ShokVsysPolI", Px(70, 0, 64, 22), "Neg"},
  });
}

// clang-format on

void ShockTest::FillMenus() {
  // A menu holds the address of each item beside its name and caption. The items are members of
  // the form, so they last as long as the menus do. Entries appear in the order given here.
  LogRecall.Add({{&LogRclPrev, "LogRclPrev", "&Saved Test"},
                 {&LogRclLast, "LogRclLast", "&Last Test"},
                 forms::PopupMenu::kSeparator,
                 {&LogRclCncl, "LogRclCncl", "&Cancel"}});
  ShokPrintLogMenu.Add({{&ShokPrintLogNow, "ShokPrintLogNow", "&Print Test Log"},
                        {&ShokPrintLogClip, "ShokPrintLogClip", "&Log to Clipboard"},
                        forms::PopupMenu::kSeparator,
                        {&ShokPrintLogCncl, "ShokPrintLogCncl", "&Cancel"}});
  // The three shock response entries differ in the width of the bands, 1/3 or 1/12 octave, and in
  // the Q of 10 or 50. There is no Cancel entry here.
  DomainMenu.Add({{&TimeDomain, "TimeDomain", "Time"},
                  {&FrequencyDomain, "FrequencyDomain", "Frequency"},
                  {&Shock310, "Shock310", "Shock Response 1/3 Oct Q:10"},
                  {&Shock1210, "Shock1210", "Shock Response 1/12 Oct Q:10"},
                  {&Shock1250, "Shock1250", "Shock Response 1/12 Oct Q:50"}});
  // Clearing takes the last test's data along with the log, so the menu also offers to save first.
  ClrLogWarn.Add({{&ClrTstDta, "ClrTstDta", "Clear Log and &All Last Test Data"},
                  {&ClrSaveDta, "ClrSaveDta", "&Save This Test Before Clearing"},
                  forms::PopupMenu::kSeparator,
                  {&ClrCncl, "ClrCncl", "&Cancel"}});
  LogSave.Add({{&LogSaveAs, "LogSaveAs", "Save Test As ..."},
               {&LogSaveLast, "LogSaveLast", "Save as Last Test"},
               forms::PopupMenu::kSeparator,
               {&LogSaveCncl, "LogSaveCncl", "&Cancel"}});
  PrintGphOpt.Add({{&PrintGphNow, "PrintGphNow", "Print Graph &Now"},
                   {&PrintGphClipbd, "PrintGphClipbd", "Graph to &Clipboard"},
                   forms::PopupMenu::kSeparator,
                   {&PrintGphCncl, "PrintGphCncl", "&Cancel"}});
  // A notice in the form of a menu: its single entry tells of the problem and there is nothing to
  // choose.
  FileProb.Add({{&FileProbDisplay, "FileProbDisplay", "There is a Problem with this File"}});
  // Resolution is the inverse of the frame's length: 1 / 1.5 s is about 0.7 Hz, and half the frame
  // doubles it. The blanks before 750 make up for the missing digit, so the two lines stay in
  // step.
  PulseFrame.Add({{&Frame15, "Frame15", "1500 msec Frame, 0.7 Hz resolution"},
                  {&Frame08, "Frame08", "  750 msec Frame, 1.4 Hz resolution"},
                  forms::PopupMenu::kSeparator,
                  {&FrameCncl, "FrameCncl", "&Cancel"}});
  FullTstRst.Add({{&FullTstRstYes, "FullTstRstYes", "&Reset the Full Test Timer?"},
                  {&FullTstRstCncl, "FullTstRstCncl", "&Cancel"}});
  OffsetOff.Add(
      {{&OffsetOffNote, "OffsetOffNote", "Reference offset must be nill to enable alarms"}});
  // The first item's text names the fault, so the fault pop-up writes it.
  AcelErr.Add({{&AcelAbort, "AcelAbort", "Abort"},
               {&AcelRepeat, "AcelRepeat", "Click Here to Repeat the last pulse"}});
}

// These are texts for display, not the program's values, and they are written before the Connect
// methods run. The leading blanks are part of the texts.
void ShockTest::ShowDesignTexts() {
  // What the boxes hold until their panels first show the program.
  ShokCh1Sen.Display("  100.0");
  ShokCh2Sen.Display("  100.0");
  ShokCntAlDb.Display("   3");
  ShokCntAbDb.Display("   6");
  ShokCntDet.Display("  10");
  FreqRange.Display("2000");
  EqLevel.Display("   -3");
  TPRepRBox.Display("   3");
  // Written in the form of a time, and exactly as long as the 9 characters that PlaceSchedule
  // allows.
  TPTotPulBox.Display("000:00:00");
}

}  // namespace quorvel
