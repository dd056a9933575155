/*
 * Builds the random run screen. The constructor sets the form's size and help topic, has the Place
 * methods add the controls, fills the pop-up menus and lastly connects the behaviour. Apart from
 * the top bar, a Place method adds its panel to the form first and then the controls inside it,
 * whose positions count from the panel's corner. Several controls share one spot, and their
 * visibility decides which is seen. The bars and graphs also get scales of their own, in which the
 * drawing code works instead of pixels.
 */
#include "operator/common/panels/panel.h"
#include "operator/common/run_style.h"
#include "operator/random/run/help_topics.h"
#include "operator/random/run/rrun_form.h"

namespace quorvel {
namespace {

using forms::Align;
using forms::Font;
using forms::kDisabled;
using forms::kHidden;
using forms::kLocked;
using forms::kNoTabStop;
using forms::kPlain;
using forms::Look;
using namespace style;

// The form takes just the width and height from this. The graphs end at x 645 + 649 = 1294 and the
// log panel at y 450 + 234 = 684, which leaves a margin of 6 pixels at the right and the bottom.
constexpr forms::Rect kScreenSize = Px(0, 0, 1300, 690);
// Alone, Start reaches from y 30 to 110. With the drive choice button shown at y 88, the short
// form ends at 86 and leaves a gap of 2 pixels above it.
constexpr forms::Rect kWholeStart = Px(8, 30, 152, 80);
constexpr forms::Rect kShortStart = Px(8, 30, 152, 56);

// With a height of 100 units a percentage can be drawn as it stands: DrawBar fills 25 percent from
// y 75 down to 100.
constexpr forms::Rect kBarScale{0, 0, 22, 100};
// Both graph scales have nearly the same units per pixel, 4300 / 340 = 12.6 and 8588 / 678 = 12.7,
// so a read-out box 215 units high takes about 17 pixels on either. A change to one scale or to a
// graph's pixel height should keep that ratio.
constexpr forms::Rect kHalfGraphScale{0, 0, 7800, 4300};
constexpr forms::Rect kBigGraphScale{0, 0, 7800, 8588};

}  // namespace

RrunForm::RrunForm()
    : Form({.name = "RrunForm",
            .caption = "Quorvel - Random Test",
            .width = kScreenSize.width,
            .height = kScreenSize.height,
            .look = kScreen,
            .minimize_box = true}) {
  SetHelpTopic(kRandomRunTopic);
  PlaceRunButtons();
  PlaceLevels();
  PlaceLimits();
  PlaceShakerSystem();
  PlaceTimers();
  PlaceLog();
  PlaceGraphs();
  PlaceBar();
  FillMenus();
  // Comes last, when the controls and menus have been added and filled.
  ConnectScreen();
}

// clang-format off

void RrunForm::PlaceBar() {
  // The bar runs from x 6 to 486 + 80 = 566, the same right edge as the panels below it, so a
  // wider button here has to take its room from a neighbour.
  Add({
      {RrunClock,     "RrunClock",     Px(6, 6, 200, 32),  "",          Display(12)},
      {RrunHelpBut,   "RrunHelpBut",   Px(212, 6, 58, 32), "&Help",     kTopButton},
      {RrunWhatsThis, "RrunWhatsThis", Px(274, 6, 32, 32), "?",         kTopButton},
      {RrunAccessBut, "RrunAccessBut", Px(310, 6, 72, 32), "A&ccess",   kTopButton},
      {RrunDemoBut,   "RrunDemoBut",   Px(386, 6, 96, 32), "Demo Mode", kTopButton},
      {RrunExitBut,   "RrunExitBut",   Px(486, 6, 80, 32), "E&XIT",     kBarButton},
  });
}

void RrunForm::PlaceRunButtons() {
  Add({{RrunRunPanel, "RrunRunPanel", Px(6, 44, 200, 236), "", kPanel, kPlain, kRunButtonsTopic}});
  // Resume (y 30 to 68) and Reset (72 to 110) lie on the very area of the whole Start button, and
  // the drive choice button lies on Reset. Whoever shows one group must hide the other. STOP has
  // an area to itself and, unlike Start, is enabled from the outset.
  RrunRunPanel.Add({
      {RrunRunHdr,      "RrunRunHdr",      HeaderOf(RrunRunPanel), "Run",           kHeader},
      {RrunRunBut,      "RrunRunBut",      kWholeStart,            "S&tart",        kStartButton, kDisabled},
      {RrunStartSrcBut, "RrunStartSrcBut", Px(8, 88, 152, 22),     "Program Drive", kButton, kHidden},
      {RrunResumeBut,   "RrunResumeBut",   Px(8, 30, 152, 38),     "Resu&me",       kSecondButton, kHidden},
      {RrunResetBut,    "RrunResetBut",    Px(8, 72, 152, 38),     "&Reset",        kSecondButton, kHidden},
      {RrunStopBut,     "RrunStopBut",     Px(8, 118, 152, 110),   "&STOP",         kStopButton},
      {RrunStatLite,    "RrunStatLite",    Px(168, 30, 24, 198),   "Output level"},
  });
  RrunStatLite.SetScale(kBarScale);
  // The red strip begins where the bar passes about 90 percent, 178 of 198 pixels up. The two
  // strips overlap by one pixel, so no gap shows between them.
  RrunStatLite.Add({
      {Shape1, "Shape1", Px(0, 0, 5, 21),   "", Zone(kLightRed)},
      {Shape2, "Shape2", Px(0, 20, 5, 178), "", Zone(kLightGreen)},
  });
}

void RrunForm::PlaceLevels() {
  Add({{RrunCntrlPanel, "RrunCntrlPanel", Px(212, 44, 354, 236), "", kPanel, kPlain, kControlLevelsTopic}});
  // The status read-out is 46 pixels high to hold two lines, as ShowStatus adds a second one when
  // the last test is not kept. The velocity and displacement units start empty because ShowMotion
  // converts by Vsys.units, and no fixed text would fit both systems. Label3 and the acceleration
  // title do have a text, which ShowWhatRules swaps while a force limit rules.
  RrunCntrlPanel.Add({
      {RrunCntrlLbl,    "RrunCntrlLbl",    HeaderOf(RrunCntrlPanel), "Control",      kHeader},
      {RrunSysStat,     "RrunSysStat",     Px(8, 30, 338, 46),    "",                Display(13)},

      {RrunAccMtrLbl,   "RrunAccMtrLbl",   Px(8, 80, 134, 16),    "Acceleration",    kMeterTitle},
      {RrunAccelMeter,  "RrunAccelMeter",  Px(8, 97, 134, 44),    "0.00",            Display(26, forms::kBlue)},
      {Label3,          "Label3",          Px(8, 142, 134, 15),   "(grms)",          kUnit},
      {RrunVelMtrLbl,   "RrunVelMtrLbl",   Px(148, 80, 96, 16),   "Velocity",        kMeterTitle},
      {RrunVelMeter,    "RrunVelMeter",    Px(148, 97, 96, 44),   "0.0",             Display(18, forms::kBlue)},
      {RrunVelMtrUnit,  "RrunVelMtrUnit",  Px(148, 142, 96, 15),  "",                kUnit},
      {RrunDispMtrLbl,  "RrunDispMtrLbl",  Px(250, 80, 96, 16),   "Displacement",    kMeterTitle},
      {RrunDispMeter,   "RrunDispMeter",   Px(250, 97, 96, 44),   "0.00",            Display(18, forms::kBlue)},
      {RrunDispMtrUnit, "RrunDispMtrUnit", Px(250, 142, 96, 15),  "",                kUnit},

      {RrunDmdLbl,      "RrunDmdLbl",      Px(8, 164, 62, 30),    "Demand"},
      {RrunDmdAcc,      "RrunDmdAcc",      Px(72, 164, 70, 30),   "",                Display(13)},
      {RrunUpBut,       "RrunUpBut",       Px(148, 164, 46, 30),  "U&P",             kButton, kDisabled},
      {RrunDnBut,       "RrunDnBut",       Px(198, 164, 46, 30),  "&DN",             kButton, kDisabled},
      {RrunCntrlBut,    "RrunCntrlBut",    Px(250, 164, 96, 30),  "Control",         {.font = kBoldFont, .back = kCautionAmber}, kHidden},

      {RrunRefLbl,      "RrunRefLbl",      Px(8, 202, 62, 26),    "Reference"},
      {RrunCtlRef,      "RrunCtlRef",      Px(72, 202, 122, 26),  "",                kReadOut},
      {KurtLbl,         "KurtLbl",         Px(198, 202, 50, 26),  "Kurtosis",        kCentred},
      {KurtDisplay,     "KurtDisplay",     Px(250, 202, 34, 26),  "3.0",             kReadOut},
      {KurtStat,        "KurtStat",        Px(286, 202, 64, 26),  "",                kUnit},
  });
}

void RrunForm::PlaceLimits() {
  Add({{RrunAlmPanel, "RrunAlmPanel", Px(6, 286, 150, 158), "", kPanel, kPlain, kRunLimitsTopic}});
  // The lights form a grid: upper limits at x 80, lower ones at x 113, with rows 19 pixels apart
  // within a channel and 23 between the channels. Their resting colours come from AlmLiteEna,
  // which depends on the program and on whether the alarms are on.
  RrunAlmPanel.Add({
      {RrunAlmHdr,     "RrunAlmHdr",     HeaderOf(RrunAlmPanel), "Limits",        kHeader},
      {RrunAlmHighLbl, "RrunAlmHighLbl", Px(80, 26, 29, 16),     "High",          kUnit},
      {RrunAlmLowLbl,  "RrunAlmLowLbl",  Px(113, 26, 29, 16),    "Low",           kUnit},
      {RrunCh1AlmLbl,  "RrunCh1AlmLbl",  Px(8, 43, 70, 16),      "Ch 1 Alarm"},
      {RrunCh1UAlLite, "RrunCh1UAlLite", Px(80, 43, 29, 16),     "",              kLight},
      {RrunCh1LAlLite, "RrunCh1LAlLite", Px(113, 43, 29, 16),    "",              kLight},
      {RrunCh1AbtLbl,  "RrunCh1AbtLbl",  Px(8, 62, 70, 16),      "Ch 1 Abort"},
      {RrunCh1UAbLite, "RrunCh1UAbLite", Px(80, 62, 29, 16),     "",              kLight},
      {RrunCh1LAbLite, "RrunCh1LAbLite", Px(113, 62, 29, 16),    "",              kLight},
      {RrunCh2AlmLbl,  "RrunCh2AlmLbl",  Px(8, 85, 70, 16),      "Ch 2 Alarm"},
      {RrunCh2UAlLite, "RrunCh2UAlLite", Px(80, 85, 29, 16),     "",              kLight},
      {RrunCh2LAlLite, "RrunCh2LAlLite", Px(113, 85, 29, 16),    "",              kLight},
      {RrunCh2AbtLbl,  "RrunCh2AbtLbl",  Px(8, 104, 70, 16),     "Ch 2 Abort"},
      {RrunCh2UAbLite, "RrunCh2UAbLite", Px(80, 104, 29, 16),    "",              kLight},
      {RrunCh2LAbLite, "RrunCh2LAbLite", Px(113, 104, 29, 16),   "",              kLight},
      {RrunAlmOffBut,  "RrunAlmOffBut",  Px(8, 126, 134, 25),    "&Alarm on/off", kButton},
  });
}

void RrunForm::PlaceShakerSystem() {
  Add({{RrunSysPanel, "RrunSysPanel", Px(162, 286, 180, 158), "", kPanel, kPlain, kShakerSystemTopic}});
  RrunSysPanel.Add({
      {RrunSysHdr,     "RrunSysHdr",     HeaderOf(RrunSysPanel), "Shaker System", kHeader},
      {RrunSysMeter,   "RrunSysMeter",   Px(8, 29, 42, 122),     "System level"},
      {RrunSysLbl3,    "RrunSysLbl3",    Px(58, 26, 114, 16),    "System"},
      {RrunSysName,    "RrunSysName",    Px(58, 43, 114, 35),    "",              kReadOut},
      {RrunSysLbl4,    "RrunSysLbl4",    Px(58, 82, 32, 16),     "Load"},
      {RrunSysLoadLbl, "RrunSysLoadLbl", Px(90, 82, 82, 16),     "(lbs)"},
      {RrunSysLoad,    "RrunSysLoad",    Px(58, 99, 114, 21),    "",              kReadOut},
      {RrunSysMtrBut,  "RrunSysMtrBut",  Px(58, 126, 114, 25),   "on/o&ff",       kButton},
  });
  // The system's name is free text, and an ampersand in it would be taken for an access key mark:
  // "A&B" would show as AB with the B underlined.
  RrunSysName.SetUsesMnemonic(false);
  RrunSysMeter.SetScale(kBarScale);
  // The zones meet at about 75 and 89 percent of the meter's height and overlap by one pixel. They
  // are a backdrop, as LoadColor picks the colour of the bar itself. The hidden zones and the
  // visible OFF are the state that SwitchSystemMeter(false) also sets, so a zone added here
  // belongs in that method too.
  RrunSysMeter.Add({
      {RrunSysMtrRed,    "RrunSysMtrRed",    Px(35, 0, 7, 14),  "",      Zone(kLightRed), kHidden},
      {RrunSysMtrYel,    "RrunSysMtrYel",    Px(35, 13, 7, 19), "",      Zone(kLightYellow), kHidden},
      {RrunSysMtrGrn,    "RrunSysMtrGrn",    Px(35, 31, 7, 91), "",      Zone(kLightGreen), kHidden},
      {RrunSysMtrAbt,    "RrunSysMtrAbt",    Px(1, 1, 34, 12),  "Abort", {.font = Font{"Arial", 7.5}, .fore = forms::kRed, .back = kLightRed, .align = Align::kCenter}, kHidden},
      {RrunSysMtrOffLbl, "RrunSysMtrOffLbl", Px(1, 52, 40, 18), "OFF",   kColumnTitle},
  });
}

void RrunForm::PlaceTimers() {
  Add({{RrunTimePanel, "RrunTimePanel", Px(348, 286, 218, 158), "", kPanel, kPlain, kRunTimersTopic}});
  // The rows are 22 pixels high and 23 apart, so the fourth ends at y 120, just above the buttons
  // at 126. A fifth row would need a taller panel.
  RrunTimePanel.Add({
      {RrunTimeLbl,       "RrunTimeLbl",       HeaderOf(RrunTimePanel), "Timers",           kHeader},
      {RrunTimerTETlbl,   "RrunTimerTETlbl",   Px(8, 29, 126, 22),   "Total Elapsed Time"},
      {RrunElapTime,      "RrunElapTime",      Px(136, 29, 74, 22),  "00:00:00",            Display(10.5)},
      {RrunTimerTFTlbl,   "RrunTimerTFTlbl",   Px(8, 52, 126, 22),   "Total Full Test Time"},
      {RrunFullTstTime,   "RrunFullTstTime",   Px(136, 52, 74, 22),  "00:00:00",            Display(10.5)},
      {RrunTimerTRClbl,   "RrunTimerTRClbl",   Px(8, 75, 126, 22),   "Remaining Test Time"},
      {RrunTmRemTimer,    "RrunTmRemTimer",    Px(136, 75, 74, 22),  "00:00:00",            Display(10.5)},
      {RrunTimerTTClbl,   "RrunTimerTTClbl",   Px(8, 98, 126, 22),   "Time To Off Cycle"},
      {RrunTmTlChg,       "RrunTmTlChg",       Px(136, 98, 74, 22),  "00:00:00",            Display(10.5)},
      {RrunTimerHoldBut,  "RrunTimerHoldBut",  Px(8, 126, 99, 25),   "Timer Hold",          kButton},
      {RrunTimerResetBut, "RrunTimerResetBut", Px(111, 126, 99, 25), "T&imer Reset",        kButton},
  });
}

void RrunForm::PlaceLog() {
  const Look log{.font = kTextFont};
  Add({{RrunLogPanel, "RrunLogPanel", Px(6, 450, 560, 234), "", kPanel, kPlain, kTestLogTopic}});
  // The log and the graph notations share the area from y 39 to 227: the big notation covers it
  // whole, while the upper one ends at 131 and the lower one starts at 135. The log is the one
  // visible at the start and is locked against typing, which the notations are not. CalKey is left
  // out of the tab order and starts disabled, so it can't be reached by accident with the
  // keyboard.
  RrunLogPanel.Add({
      {RrunTstAnoBut, "RrunTstAnoBut", Px(8, 7, 132, 26),    "Test Log- N&otation", kButton},
      {LogMarkBut,    "LogMarkBut",    Px(144, 7, 58, 26),   "Mar&k",         kButton, kDisabled},
      {LogClearBut,   "LogClearBut",   Px(206, 7, 58, 26),   "Clear",         kButton, kDisabled},
      {LogRecallBut,  "LogRecallBut",  Px(268, 7, 88, 26),   "Recall Test  ", kButton},
      {LogSaveBut,    "LogSaveBut",    Px(360, 7, 82, 26),   "Save Test ",    kButton},
      {LogPrintBut,   "LogPrintBut",   Px(446, 7, 80, 26),   "Print Log ",    kButton},
      {CalKey,        "CalKey",        Px(530, 7, 22, 26),   "&b",            kSmallButton, kDisabled | kNoTabStop, kInputCalibrationTopic},
      {RrunTstLog,    "RrunTstLog",    Px(8, 39, 544, 188),  "Test log",      log, kLocked},
      {RrunBigAnno,   "RrunBigAnno",   Px(8, 39, 544, 188),  "Graph notation",       log, kHidden},
      {RrunUprAnno,   "RrunUprAnno",   Px(8, 39, 544, 92),   "Upper graph notation", log, kHidden},
      {RrunLwrAnno,   "RrunLwrAnno",   Px(8, 135, 544, 92),  "Lower graph notation", log, kHidden},
  });
  // Reads the log's bounds, so it must follow the Add that sets them; a new size for the log then
  // carries over to the calibration panel by itself.
  CalPanel.PlaceOn(RrunLogPanel, RrunTstLog.Bounds(), kInputCalibrationTopic);
}

void RrunForm::PlaceGraphs() {
  // The big graph covers the same rectangle as the two halves together, x 645 to 1294 and y 6 to
  // 684. The screen starts with the big one shown and the halves hidden. Neighbours overlap by one
  // pixel, at x 645 and y 345, so that their borders fall together.
  Add({
      {RrunGphPanel, "RrunGphPanel", Px(572, 6, 74, 678),    "",            kPanel, kPlain, kRunGraphsTopic},
      {RrunTopGph,   "RrunTopGph",   Px(645, 6, 649, 340),   "Upper graph", {}, kHidden, kRunGraphsTopic},
      {RrunBotGph,   "RrunBotGph",   Px(645, 345, 649, 339), "Lower graph", {}, kHidden, kRunGraphsTopic},
      {RrunBigGph,   "RrunBigGph",   Px(645, 6, 649, 678),   "Graph",       {}, kPlain, kRunGraphsTopic},
  });
  // The upper pair of graph buttons starts hidden to match the single graph. The lower pair stays
  // in view, since its handlers act on the last graph shown, whatever the layout.
  RrunGphPanel.Add({
      {Label1,         "Label1",         Px(5, 3, 64, 18),   "Ch 2",            {.fore = kFaintGrey, .align = Align::kCenter}},
      {RrunDDispTGph,  "RrunDDispTGph",  Px(5, 110, 64, 44), " &Upper Graph ",  kSmallButton, kHidden},
      {RrunDDispTDta,  "RrunDDispTDta",  Px(5, 158, 64, 44), "Display Data ",   kSmallButton, kHidden},
      {RrunZoomBut,    "RrunZoomBut",    Px(5, 256, 64, 44), "Zoom",            kSmallButton},
      {RrunDDispBGph,  "RrunDDispBGph",  Px(5, 354, 64, 44), "&Graph ",         kSmallButton},
      {RrunDDispBData, "RrunDDispBData", Px(5, 402, 64, 44), "Display Data ",   kSmallButton},
      {RrunPrtGphBut,  "RrunPrtGphBut",  Px(5, 468, 64, 44), "Data Manager",    kSmallButton, kPlain, kDataManagerTopic},
      {RrunAvgBut,     "RrunAvgBut",     Px(5, 516, 64, 44), "&Average",        kSmallButton, kPlain, kDataAverageTopic},
      {RrunBDispBut,   "RrunBDispBut",   Px(5, 580, 64, 44), "Single Displa&y", kSmallButton},
      {RrunDDispBut,   "RrunDDispBut",   Px(5, 628, 64, 44), " Dual Displa&y",  kSmallButton},
  });

  // The cursor's read-outs are placed in these units, so scale and boxes must change together: the
  // big graph's frequency box at y 7875 would lie outside a scale 4300 high.
  RrunTopGph.SetScale(kHalfGraphScale);
  RrunBotGph.SetScale(kHalfGraphScale);
  RrunBigGph.SetScale(kBigGraphScale);
}

void RrunForm::FillMenus() {
  const auto& separator = forms::PopupMenu::kSeparator;
  // Items are added by address, and Show gives back the address of the one picked for the caller
  // to compare, as RrunSysMtrBut_Click does with SysStatMtrCncl. The items must therefore stay
  // where they are while the menu is in use.
  AlrmMsg.Add({
      {&AlrmMsgText, "AlrmMsgText", "Alarms must be off to change Reference"},
      {&AlrmMsgOK,   "AlrmMsgOK",   "--&OK--"},
  });
  TimerRst.Add({
      {&CompRst,    "CompRst",    "Complete &Reset"},
      {&TetRst,     "TetRst",     "Total &Elapsed Time"},
      {&TftRst,     "TftRst",     "Total &Full Test Time"},
      {&TRstRTT,    "TRstRTT",    "Remaining &Test Time"},
      {&TRstChgCyc, "TRstChgCyc", "Change &Vibration Cycle"},
      separator,
      {&CnclRst,    "CnclRst",    "&Cancel"},
  });

  DynRngMax.Add({
      {&DynRngHdr,     "DynRngHdr",     "Dynamic Range Exceeds Control Capability"},
      separator,
      {&DynRngKeepTry, "DynRngKeepTry", "&Keep trying"},
      {&DynRngLimOff,  "DynRngLimOff",  "&Limits off - Manual go to Test"},
      {&DynRngShtDn,   "DynRngShtDn",   "&Shut down - Check Load / Fixture"},
      {&DynRngHold,    "DynRngHold",    "&Hold Output Here"},
  });
  SysStatMtrMsg.Add({
      {&SysStatMtrChk,  "SysStatMtrChk",  "System and Load correct?  -&OK-"},
      separator,
      {&SysStatMtrCncl, "SysStatMtrCncl", "&Cancel"},
  });
}

// clang-format on

void RrunForm::FitStartButton() {
  // Goes by the visibility of the drive choice button at this moment, so it has to be called again
  // after that changes; otherwise Start would cover the button or leave its place empty.
  RrunRunBut.SetBounds(RrunStartSrcBut.Visible() ? kShortStart : kWholeStart);
}

}  // namespace quorvel
