/*
 * Builds the sine run screen: the form, its panels, the controls inside them and two pop-up menus.
 * The constructor runs the Place methods one after another, then FillMenus, and connects the
 * screen at the end. Most places are fixed pixel rectangles, so moving or resizing one control
 * means checking its neighbours by hand. Several controls share a place and the spare ones start
 * hidden; code that shows one has to hide the other.
 */
#include "operator/common/panels/panel.h"
#include "operator/common/run_style.h"
#include "operator/sine/run/help_topics.h"
#include "operator/sine/run/pictures.h"
#include "operator/sine/run/srun_form.h"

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

// The graphs and the log keep 6 pixels clear of the edge: 685 + 609 = 1294 of 1300 across, and 450
// + 234 = 684 of 690 down.
constexpr forms::Rect kScreenSize = Px(0, 0, 1300, 690);
// ControlPanel and ChannelPanel share this place, so the controls of both have to fit it. It ends
// at 44 + 144 = 188, 6 pixels above SrunSysPanel.
constexpr forms::Rect kMeterPlace = Px(248, 44, 358, 144);

constexpr forms::Rect kBarScale{0, 0, 102.7, 20.5};
// The two graph scales differ only in height, so a position across the plot has the same number in
// either layout.
constexpr forms::Rect kHalfGraphScale{0, 0, 7800, 3640};
constexpr forms::Rect kBigGraphScale{0, 0, 7800, 7245};

const Look kGroup{.border = Border::kNone};
const Look kRight{.align = Align::kRight};
const Look kRowTitle{.font = kBoldFont, .fore = kDarkBlue};
// Right-aligned so that a title ends next to its unit: the acceleration title ends at 8 + 104 =
// 112 and its unit begins at 116.
const Look kTitleBeforeUnit{.font = kBoldFont, .fore = kDarkBlue, .align = Align::kRight};
const Look kRed{.fore = forms::kRed};

}  // namespace

// The places are fixed, so the order of the Place calls does not decide where a panel stands: the
// bar comes last of them and is still at the top.
SrunForm::SrunForm()
    : Form({.name = "SrunForm",
            .caption = "Quorvel - Run Sine Test",
            .width = kScreenSize.width,
            .height = kScreenSize.height,
            .look = kScreen}) {
  SetHelpTopic(kSineRunTopic);
  PlaceOutput();
  PlaceControlMeters();
  PlaceChannelMeters();
  PlaceShakerSystem();
  PlaceFrequency();
  PlaceTimers();
  PlaceLog();
  PlaceGraphs();
  PlaceMarkers();
  PlaceBar();
  FillMenus();
  ConnectScreen();
}

// clang-format off

void SrunForm::PlaceBar() {
  // An entry gives the control, its name as text and its place, then caption, look, flags and help
  // topic, the later ones being optional. The name repeats the member's, so renaming a member
  // means changing both. The bar ends at 526 + 80 = 606, level with the panels beneath it.
  Add({
      {SrunClock,     "SrunClock",     Px(6, 6, 236, 32),   "",          Display(12)},
      {SrunHelpBut,   "SrunHelpBut",   Px(248, 6, 60, 32),  "Help",      kTopButton},
      {SrunWhatsThis, "SrunWhatsThis", Px(312, 6, 32, 32),  "?",         kTopButton},
      {SrunAccessBut, "SrunAccessBut", Px(348, 6, 74, 32),  "Acc&ess",   kTopButton},
      {SrunDemoBut,   "SrunDemoBut",   Px(426, 6, 96, 32),  "Demo Mode", kTopButton},
      {SrunExitBut,   "SrunExitBut",   Px(526, 6, 80, 32),  "E&XIT",     kBarButton},
  });
}

void SrunForm::PlaceOutput() {
  Add({{SrunRunPanel, "SrunRunPanel", Px(6, 44, 236, 236), "", kPanel, kPlain, kSineOutputTopic}});
  // Places inside a panel count from its own corner, and HeaderOf is given the panel, so the panel
  // is added first. ArrowsCatchKeys lies within the rectangle of ArrowsKey, so the two have to
  // move together. An ampersand marks the access key: S belongs to STOP, so Start answers to T and
  // Servo to V.
  SrunRunPanel.Add({
      {SrunRunHdr,        "SrunRunHdr",        HeaderOf(SrunRunPanel), "Servo/Output", kHeader},
      {SrunServoServoBut, "SrunServoServoBut", Px(8, 28, 64, 24),    "Ser&vo",       kButton},
      {SrunServoManBut,   "SrunServoManBut",   Px(76, 28, 64, 24),   "&Manual",      kButton},
      {ArrowsCatchKeys,   "ArrowsCatchKeys",   Px(170, 32, 16, 16),  "Arrow keys",   {}, kNoTabStop | kLocked},
      {ArrowsKey,         "ArrowsKey",         Px(144, 28, 84, 24),  "&Arrow keys",  kButton},
      {SrunServoOnBut,    "SrunServoOnBut",    Px(8, 56, 96, 42),    "S&tart",       kStartButton},
      {SrunServoCntBut,   "SrunServoCntBut",   Px(108, 56, 68, 42),  "&Cont.",       kSecondButton},
      {SrunServoUpAro,    "SrunServoUpAro",    Px(180, 56, 48, 48),  "Gain up",      kButton},
      {SrunServoDnAro,    "SrunServoDnAro",    Px(180, 108, 48, 48), "Gain down",    kButton},
      {ExtRunLite,        "ExtRunLite",        Px(8, 102, 96, 17),   "External Run", kLamp, kHidden},
      {GainUpLite,        "GainUpLite",        Px(108, 102, 68, 17), "Gain up",      kLamp},
      {ServoSpeedLbl,     "ServoSpeedLbl",     Px(8, 120, 82, 14),   "Servo Spd."},
      {ServoSpeed,        "ServoSpeed",        Px(8, 134, 82, 22),   "Servo speed"},
      {TripSensLbl,       "TripSensLbl",       Px(94, 120, 82, 14),  "Trip Sens."},
      {TripSens,          "TripSens",          Px(94, 134, 82, 22),  "Trip sensitivity"},
      {SrunStopBut,       "SrunStopBut",       Px(8, 162, 220, 67),  "&STOP",        kStopButton},
  });
  SrunServoUpAro.SetPicture(GainArrow(Direction::kUp));
  SrunServoDnAro.SetPicture(GainArrow(Direction::kDown));
}

void SrunForm::PlaceControlMeters() {
  Add({{ControlPanel, "ControlPanel", kMeterPlace, "", kPanel, kPlain, kSineLevelsTopic}});
  // DetailsButton is as large as the panel, 358 by 144, and has to grow with it. DeviceID has the
  // same rectangle as SrunVelMeter, so it starts hidden, and showing it calls for hiding the
  // meter.
  ControlPanel.Add({
      {SrunCntrlLbl,    "SrunCntrlLbl",    HeaderOf(ControlPanel), "Control",    kHeader},
      {SrunAccMtrLbl,   "SrunAccMtrLbl",   Px(8, 24, 104, 15),   "Acceleration", kTitleBeforeUnit},
      {SrunAccMtrUnit,  "SrunAccMtrUnit",  Px(116, 24, 60, 15),  "(gpk)",        kNote},
      {SrunAccelMeter,  "SrunAccelMeter",  Px(8, 40, 168, 42),   "0.00",         Display(26, forms::kBlue)},
      {SrunFreqLbl,     "SrunFreqLbl",     Px(182, 24, 102, 15), "Frequency",    kTitleBeforeUnit},
      {SrunFreqUnit,    "SrunFreqUnit",    Px(288, 24, 62, 15),  "(Hz)",         kNote},
      {SrunFreqDisp,    "SrunFreqDisp",    Px(182, 40, 168, 42), "00.00",        Display(26, forms::kBlue)},

      {SrunDmdLbl,      "SrunDmdLbl",      Px(8, 84, 110, 15),   "Reference",    kMeterTitle},
      {SrunDmdAcc,      "SrunDmdAcc",      Px(8, 100, 110, 27),  "00.00",        Display(15)},
      {VelLabel,        "VelLabel",        Px(124, 84, 110, 15), "Velocity",     kMeterTitle},
      {SrunVelMeter,    "SrunVelMeter",    Px(124, 100, 110, 27), "00.0",        Display(15, forms::kBlue)},
      {SrunVelMtrUnit,  "SrunVelMtrUnit",  Px(124, 128, 110, 14), "",            kUnit},
      {DisLabel,        "DisLabel",        Px(240, 84, 110, 15), "Displacement", kMeterTitle},
      {SrunDispMeter,   "SrunDispMeter",   Px(240, 100, 110, 27), "0.00",        Display(15, forms::kBlue)},
      {SrunDispMtrUnit, "SrunDispMtrUnit", Px(240, 128, 110, 14), "",            kUnit},

      {DetailsButton,   "DetailsButton",   Px(0, 0, 358, 144)},
      {DeviceID,        "DeviceID",        Px(124, 100, 110, 27), "Device I.D.", kTextEntry, kHidden},
  });
}

void SrunForm::PlaceChannelMeters() {
  // One look for the nine read-outs, three rows of three columns. Columns step by 64 and rows by
  // 24, so a fourth row would start at 112 and run into the frequency read-out at 114.
  const Look value = Display(11, forms::kBlue);
  Add({{ChannelPanel, "ChannelPanel", kMeterPlace, "", kPanel, kHidden, kSineLevelsTopic}});
  // DetCalLbl1 and DetCalLbl2 lie over channel 2's velocity and displacement read-outs: they cover
  // 62 to 113 down, the read-outs 64 to 110. They start hidden, and the two sets would overlap if
  // shown at once.
  ChannelPanel.Add({
      {SrunChanLbl,   "SrunChanLbl",   HeaderOf(ChannelPanel), "Channels",  kHeader},
      {DetCntLbl,     "DetCntLbl",     Px(160, 24, 62, 15),  "Control",      kColumnTitle},
      {DetCh1Lbl,     "DetCh1Lbl",     Px(224, 24, 62, 15),  "Ch 1",         kColumnTitle},
      {DetCh2Lbl,     "DetCh2Lbl",     Px(288, 24, 62, 15),  "Ch 2",         kColumnTitle},
      {DetAccTitle,   "DetAccTitle",   Px(8, 40, 82, 22),    "Acceleration", kRowTitle},
      {DetAccLbl,     "DetAccLbl",     Px(92, 40, 66, 22),   "(gpk)",        kNote},
      {DetCntAcc,     "DetCntAcc",     Px(160, 40, 62, 22),  "00.00",        value},
      {DetCh1Acc,     "DetCh1Acc",     Px(224, 40, 62, 22),  "00.00",        value},
      {DetCh2Acc,     "DetCh2Acc",     Px(288, 40, 62, 22),  "00.00",        value},
      {DetVelTitle,   "DetVelTitle",   Px(8, 64, 82, 22),    "Velocity",     kRowTitle},
      {DetVelLbl,     "DetVelLbl",     Px(92, 64, 66, 22),   "",             kNote},
      {DetCntVel,     "DetCntVel",     Px(160, 64, 62, 22),  "00.00",        value},
      {DetCh1Vel,     "DetCh1Vel",     Px(224, 64, 62, 22),  "00.00",        value},
      {DetCh2Vel,     "DetCh2Vel",     Px(288, 64, 62, 22),  "00.00",        value},
      {DetDispTitle,  "DetDispTitle",  Px(8, 88, 82, 22),    "Displacement", kRowTitle},
      {DetDispLbl,    "DetDispLbl",    Px(92, 88, 66, 22),   "",             kNote},
      {DetCntDis,     "DetCntDis",     Px(160, 88, 62, 22),  "00.00",        value},
      {DetCh1Dis,     "DetCh1Dis",     Px(224, 88, 62, 22),  "00.00",        value},
      {DetCh2Dis,     "DetCh2Dis",     Px(288, 88, 62, 22),  "00.00",        value},
      {DetCalLbl1,    "DetCalLbl1",    Px(288, 62, 62, 38),  "Calibrate Channel Sensitivity", kUnit, kHidden},
      {DetCalLbl2,    "DetCalLbl2",    Px(288, 100, 62, 13), "(mV/g)",       kUnit, kHidden},
      {DetFreqLbl,    "DetFreqLbl",    Px(8, 114, 90, 24),   "Frequency (Hz)", kRowTitle},
      {DetFreq,       "DetFreq",       Px(100, 114, 90, 24), "00.00",        Display(13, forms::kBlue)},
      {DetRefLbl,     "DetRefLbl",     Px(200, 114, 82, 24), "Reference",    kTitleBeforeUnit},
      {DetRef,        "DetRef",        Px(288, 114, 62, 24), "00.00",        Display(11)},
      {ControlButton, "ControlButton", Px(0, 0, 358, 144)},
  });
}

void SrunForm::PlaceShakerSystem() {
  const Look abort{.font = Font{"Arial", 7.5}, .fore = forms::kRed, .align = Align::kCenter};
  Add({{SrunSysPanel, "SrunSysPanel", Px(248, 194, 358, 86), "", kPanel, kPlain, kSineSystemTopic}});
  SrunSysPanel.Add({
      {SrunStatLbl,    "SrunStatLbl",    Px(8, 6, 138, 23),    "Controller Output"},
      {SrunStatLite,   "SrunStatLite",   Px(148, 6, 202, 23),  "Controller Output"},
      {SrunSysMtrLbl,  "SrunSysMtrLbl",  Px(8, 32, 138, 23),   "System Operation Level"},
      {SrunSysMeter,   "SrunSysMeter",   Px(148, 32, 202, 23), "System Operation Level"},
      {SysLabel[0],    Indexed("SysLabel", 0), Px(8, 59, 44, 21),   "System"},
      {SrunSysName,    "SrunSysName",    Px(54, 59, 122, 21),  "",       kReadOut},
      {SysLabel[1],    Indexed("SysLabel", 1), Px(178, 59, 32, 21), "Load", kRight},
      {SrunSysLoad,    "SrunSysLoad",    Px(214, 59, 52, 21),  "",       kReadOut},
      {SrunSysLoadLbl, "SrunSysLoadLbl", Px(269, 59, 31, 21),  "(lbs)",  kNote},
      {SrunSysMtrBut,  "SrunSysMtrBut",  Px(302, 59, 48, 21),  "on/off", kSmallButton},
  });
  // The system's name is data, so an ampersand in it has to show as it is and not turn the next
  // letter into an access key.
  SrunSysName.SetUsesMnemonic(false);
  SrunStatLite.SetScale(kBarScale);
  // Green ends at 66 + 122 = 188 and red starts at 187, so they overlap by a pixel and leave no
  // gap. Red ends at 187 + 15 = 202, the width of the bar, and both reach its bottom at 17 + 6 =
  // 23.
  SrunStatLite.Add({
      {Shape1[1], Indexed("Shape1", 1), Px(66, 17, 122, 6), "", Zone(kLightGreen)},
      {Shape1[0], Indexed("Shape1", 0), Px(187, 17, 15, 6), "", Zone(kLightRed)},
  });
  SrunSysMeter.SetScale(kBarScale);
  // The abort mark is one upright line broken by its word: the first piece runs from 1 to 5 down,
  // the word from 5 to 17 and the second piece from 17 to 21. The zones and the mark start hidden
  // and OFF is visible, so the meter opens looking switched off.
  SrunSysMeter.Add({
      {SrunSysMtrYel,    "SrunSysMtrYel",    Px(147, 17, 30, 6), "",      Zone(kLightYellow), kHidden},
      {SrunSysMtrRed,    "SrunSysMtrRed",    Px(176, 17, 26, 6), "",      Zone(kLightRed), kHidden},
      {AbortLine1,       "AbortLine1",       Px(186, 1, 0, 4),   "",      kRed, kHidden},
      {AbortLine2,       "AbortLine2",       Px(186, 17, 0, 4),  "",      kRed, kHidden},
      {SrunSysMtrAbt,    "SrunSysMtrAbt",    Px(168, 5, 33, 12), "Abort", abort, kHidden},
      {SrunSysMtrOffLbl, "SrunSysMtrOffLbl", Px(1, 1, 40, 21),   "OFF",   kColumnTitle},
  });
  for (forms::Line* line : {&AbortLine1, &AbortLine2}) line->SetPen(3);
}

void SrunForm::PlaceFrequency() {
  Add({{SrunFrqPanel, "SrunFrqPanel", Px(6, 286, 354, 158), "", kPanel, kPlain, kSineFrequencyTopic}});
  // Three buttons share the place of each arrow, one for each face, and only the first starts
  // visible. Whatever changes the face has to hide the old button as it shows the new one, since
  // the rectangles are identical.
  SrunFrqPanel.Add({
      {SrunFrqHdr,         "SrunFrqHdr",         HeaderOf(SrunFrqPanel), "Frequency/Sweep", kHeader},
      {FrqAutoBut,         "FrqAutoBut",         Px(8, 28, 102, 26),   "S&weep",  kButton},
      {FrqManBut,          "FrqManBut",          Px(114, 28, 102, 26), "Ma&nual", kButton},
      {FrqLeftAroBut[0],   "FrqLeftAroBut(0)",   Px(8, 58, 102, 62),   "Frequency down",       kButton},
      {FrqLeftAroBut[1],   "FrqLeftAroBut(1)",   Px(8, 58, 102, 62),   "Stop the sweep",       kButton, kHidden},
      {FrqLeftAroBut[2],   "FrqLeftAroBut(2)",   Px(8, 58, 102, 62),   "To the first point",   kButton, kHidden},
      {FrqRightAroBut[0],  "FrqRightAroBut(0)",  Px(114, 58, 102, 62), "Frequency up",         kButton},
      {FrqRightAroBut[1],  "FrqRightAroBut(1)",  Px(114, 58, 102, 62), "Stop the sweep",       kButton, kHidden},
      {FrqRightAroBut[2],  "FrqRightAroBut(2)",  Px(114, 58, 102, 62), "To the last point",    kButton, kHidden},
      {AutoSwpStrtChk,     "AutoSwpStrtChk",     Px(224, 27, 126, 18), "Aut&o Sweep Start"},
      {AutoSwpGroup,       "AutoSwpGroup",       Px(232, 45, 118, 36), "", kGroup},
      {CycleLabel,         "CycleLabel",         Px(224, 86, 126, 16), "Sweep Cycle"},
      {CycleGroup,         "CycleGroup",         Px(224, 102, 126, 18), "", kGroup},
      {RateLabel,          "RateLabel",          Px(8, 126, 134, 25),  ""},
      {SrunSweepRate,      "SrunSweepRate",      Px(144, 126, 56, 25), "10.000",    Display(10.5)},
      {SrunSweepRateUnits, "SrunSweepRateUnits", Px(203, 126, 50, 25), "Oct / min", kNote},
      {SweepRateFast,      "SweepRateFast",      Px(254, 126, 26, 25), "&F",        kSmallButton},
      {SweepRatePgm,       "SweepRatePgm",       Px(282, 126, 36, 25), "&Pgm",      kSmallButton},
      {SweepRateSlow,      "SweepRateSlow",      Px(320, 126, 26, 25), "S&L",       kSmallButton},
  });
  // Places here count from the group's corner. Two rows of 18 fill its height of 36, and a third
  // would not fit: the group ends at 45 + 36 = 81 and CycleLabel begins at 86.
  AutoSwpGroup.Add({
      {AutoSwpStrtUp, "AutoSwpStrtUp", Px(0, 0, 118, 18),  "Start Swp Up"},
      {AutoSwpStrtDn, "AutoSwpStrtDn", Px(0, 18, 118, 18), "Start Swp Down"},
  });
  CycleGroup.Add({
      {SingleButton, "SingleButton", Px(0, 0, 64, 18),  "Single"},
      {ContButton,   "ContButton",   Px(64, 0, 62, 18), "Cont."},
  });
  // The value of the face is the index into both arrays, so the enumerators have to follow the
  // order placed above: 0 moves, 1 stops the sweep and 2 goes to the end point.
  for (const ArrowFace face : {ArrowFace::kMove, ArrowFace::kStopSweep, ArrowFace::kJumpToEnd}) {
    FrqLeftAroBut[static_cast<size_t>(face)].SetPicture(FrequencyArrow(Direction::kDown, face));
    FrqRightAroBut[static_cast<size_t>(face)].SetPicture(FrequencyArrow(Direction::kUp, face));
  }
}

void SrunForm::PlaceTimers() {
  Add({{SrunTimePanel, "SrunTimePanel", Px(366, 286, 240, 158), "", kPanel, kPlain, kSineTimersTopic}});
  // The last row lies at 126 with a height of 25, as in SrunFrqPanel, and both panels start at
  // 286, so the cycle counter lines up with the sweep rate beside it. A change to one row has to
  // be made in both.
  SrunTimePanel.Add({
      {SrunTimeLbl,       "SrunTimeLbl",       HeaderOf(SrunTimePanel), "Run Time Timer",   kHeader},
      {SrunTimerTETlbl,   "SrunTimerTETlbl",   Px(8, 28, 134, 22),   "Total Elapsed Time"},
      {SrunElapTime,      "SrunElapTime",      Px(144, 28, 88, 22),  "00:00:00",            Display(10.5)},
      {SrunTimerTFTlbl,   "SrunTimerTFTlbl",   Px(8, 51, 134, 22),   "Total Full Test Time"},
      {SrunFullTstTime,   "SrunFullTstTime",   Px(144, 51, 88, 22),  "00:00:00",            Display(10.5)},
      {SrunTimerTRClbl,   "SrunTimerTRClbl",   Px(8, 74, 134, 22),   "Remaining Test Time"},
      {SrunTmRemTimer,    "SrunTmRemTimer",    Px(144, 74, 88, 22),  "00:00:00",            Display(10.5)},
      {SrunTimerHoldBut,  "SrunTimerHoldBut",  Px(8, 99, 110, 23),   "Hold",                kButton},
      {SrunTimerResetBut, "SrunTimerResetBut", Px(122, 99, 110, 23), "Reset",               kButton},
      {CycleCtrLbl,       "CycleCtrLbl",       Px(8, 126, 134, 25),  "Sweep Cycles Remain."},
      {SweepCycCtr,       "SweepCycCtr",       Px(144, 126, 44, 25), "0.0",                 Display(10.5)},
      {SweepCycRst,       "SweepCycRst",       Px(190, 126, 42, 25), "Reset",               kSmallButton},
  });
}

void SrunForm::PlaceLog() {
  const Look log{.font = kTextFont};
  Add({{SrunLogPanel, "SrunLogPanel", Px(6, 450, 600, 234), "", kPanel, kPlain, kSineLogTopic}});
  // The log and the notation boxes use one area of 584 by 188. The upper and lower boxes split it:
  // 39 + 92 = 131, a gap of 4, then 135 + 92 = 227, where the log ends too. Only the log starts
  // visible, and it alone is locked.
  SrunLogPanel.Add({
      {SrunTstAnoBut, "SrunTstAnoBut", Px(8, 7, 144, 26),    "Test Log- Notation", kButton},
      {LogMarkBut,    "LogMarkBut",    Px(156, 7, 68, 26),   "Mar&k",         kButton},
      {LogClearBut,   "LogClearBut",   Px(228, 7, 68, 26),   "Clear",         kButton},
      {LogRecallBut,  "LogRecallBut",  Px(300, 7, 96, 26),   "Recall Test  ", kButton},
      {LogSaveBut,    "LogSaveBut",    Px(400, 7, 94, 26),   "Save Test ",    kButton},
      {LogPrintBut,   "LogPrintBut",   Px(498, 7, 94, 26),   "Print Log ",    kButton},
      {SrunTstLog,    "SrunTstLog",    Px(8, 39, 584, 188),  "Test log",      log, kLocked},
      {SrunBigAnno,   "SrunBigAnno",   Px(8, 39, 584, 188),  "Graph notation",       kTextEntry, kHidden},
      {SrunUprAnno,   "SrunUprAnno",   Px(8, 39, 584, 92),   "Upper graph notation", kTextEntry, kHidden},
      {SrunLwrAnno,   "SrunLwrAnno",   Px(8, 135, 584, 92),  "Lower graph notation", kTextEntry, kHidden},
  });
}

void SrunForm::PlaceGraphs() {
  // The single graph covers the same area as the other two together, from 6 to 684 down. The upper
  // ends at 346 and the lower begins at 345, so their borders share a pixel. The single graph is
  // the visible one until ShowGraphs lays them out.
  Add({
      {SrunGphPanel, "SrunGphPanel", Px(612, 6, 74, 678),    "",            kPanel, kPlain, kSineRunGraphsTopic},
      {SrunTopGph,   "SrunTopGph",   Px(685, 6, 609, 340),   "Upper graph", {}, kHidden, kSineRunGraphsTopic},
      {SrunBotGph,   "SrunBotGph",   Px(685, 345, 609, 339), "Lower graph", {}, kHidden, kSineRunGraphsTopic},
      {SrunBigGph,   "SrunBigGph",   Px(685, 6, 609, 678),   "Graph",       {}, kPlain, kSineRunGraphsTopic},
  });
  // The interface lamps name a topic of their own, as the panel's is about the graphs. The two
  // buttons for the upper graph start hidden along with it, while the lower pair acts on the last
  // graph shown.
  SrunGphPanel.Add({
      {SrunUnitLbl,     "SrunUnitLbl",     Px(5, 4, 64, 16),   "Interface",       kColumnTitle, kPlain, kSineInterfaceTopic},
      {ExtRunStat,      "ExtRunStat",      Px(5, 22, 64, 18),  "Run",             kLamp, kPlain, kSineInterfaceTopic},
      {EStopStat,       "EStopStat",       Px(5, 43, 64, 18),  "E-Stop",          kLamp, kPlain, kSineInterfaceTopic},
      {ExtAlarmStat,    "ExtAlarmStat",    Px(5, 64, 64, 18),  "Alarm",           kLamp, kPlain, kSineInterfaceTopic},
      {SrunDDispTGph,   "SrunDDispTGph",   Px(5, 130, 64, 44), " &Upper Graph ",  kSmallButton, kHidden},
      {SrunDDispTDta,   "SrunDDispTDta",   Px(5, 178, 64, 44), "D&isplay Data ",  kSmallButton, kHidden},
      {SrunZoomBut,     "SrunZoomBut",     Px(5, 266, 64, 44), "Zoom",            kSmallButton},
      {SrunDDispBGph,   "SrunDDispBGph",   Px(5, 354, 64, 44), "&Graph ",         kSmallButton},
      {SrunDDispBData,  "SrunDDispBData",  Px(5, 402, 64, 44), "&Display Data ",  kSmallButton},
      {SrunPrtGphBut,   "SrunPrtGphBut",   Px(5, 468, 64, 44), "Data Manage&r",   kSmallButton, kPlain, kSineDataManagerTopic},
      {ClearDataButton, "ClearDataButton", Px(5, 516, 64, 44), "Clear Graph",     kSmallButton},
      {SrunBDispBut,    "SrunBDispBut",    Px(5, 580, 64, 44), "Single Displa&y", kSmallButton},
      {SrunDDispBut,    "SrunDDispBut",    Px(5, 628, 64, 44), " Dual Displa&y",  kSmallButton},
  });

  SrunTopGph.SetScale(kHalfGraphScale);
  SrunBotGph.SetScale(kHalfGraphScale);
  SrunBigGph.SetScale(kBigGraphScale);
  // A width of 0 makes the line upright. Its height is read from the graph, so the scales above
  // are set first.
  SrunTopGph.Add({{SrunFrqTopLine, "SrunFrqTopLine", {0, 0, 0, SrunTopGph.Height()}, "", kRed}});
  SrunBotGph.Add({{SrunFrqBotLine, "SrunFrqBotLine", {0, 0, 0, SrunBotGph.Height()}, "", kRed}});
  SrunBigGph.Add({{SrunFrqBigLine, "SrunFrqBigLine", {0, 0, 0, SrunBigGph.Height()}, "", kRed}});
}

void SrunForm::FillMenus() {
  const auto& separator = forms::PopupMenu::kSeparator;
  // The captions repeat the timers' labels in PlaceTimers, so a label changed there has to change
  // here as well. Each access key occurs once within the menu: R, E, F, T and C.
  TimerRst.Add({
      {&CompRst, "CompRst", "Complete &Reset"},
      {&TetRst,  "TetRst",  "Total &Elapsed Time"},
      {&TftRst,  "TftRst",  "Total &Full Test Time"},
      {&TRstRTT, "TRstRTT", "Remaining &Test Time"},
      separator,
      {&CnclRst, "CnclRst", "&Cancel"},
  });
  // This menu serves as a question: its first entry holds both the question and the answer OK, and
  // the only other choice is Cancel.
  SysStatMtrMsg.Add({
      {&SysStatMtrChk,  "SysStatMtrChk",  "System and Load correct?  -&OK-"},
      separator,
      {&SysStatMtrCncl, "SysStatMtrCncl", "&Cancel"},
  });
}

// clang-format on

}  // namespace quorvel
