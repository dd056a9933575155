/*
 * Builds the form: the constructor gives the base class its random test settings, places the
 * panels with their controls, then connects the handlers. Each Place method here first puts its
 * panel on the form and then adds rows of control, name, rectangle, caption and, where needed,
 * look. Positions count from the panel's own corner, or from the frame's for controls in a frame.
 * Texts that depend on the program are left out here and filled in by the Show methods.
 */
#include "operator/common/panel_style.h"
#include "operator/random/program/help_topics.h"
#include "operator/random/program/rpgm_form.h"

namespace quorvel {
namespace {

using forms::Align;
using forms::Look;
using namespace style;

// Combines the font of the entry boxes with the background of the read-outs: a cell only displays,
// and is edited through a box laid over it.
const Look kCell{.font = kTextEntry.font, .back = kReadOut.back, .align = Align::kCenter};
const Look kSlopeCell{.font = kTextEntry.font, .fore = kNoteGrey, .align = Align::kCenter};

}  // namespace

RpgmForm::RpgmForm()
    : ProfileEditor({.kind = TestKind::kRandom,
                     .word = "Random",
                     .graph = kRandomProgramGraph,
                     .tips = TipScreen::kRandomProgram,
                     .editor_topic = kRandomEditorTopic,
                     .graph_topic = kProgramGraphTopic}) {
  PlaceBreakPoints();
  PlaceChannels();
  PlaceLimits();
  PlaceSchedule();
  PlaceShaker();
  // The panels and these two rectangles tile the form with gaps of 8. The left column ends at 8 +
  // 316 = 324, the first rectangle runs from 332 to 992, and the second starts at 1000 and ends at
  // 48 + 288 = 336, above the shaker panel at 344. Moving one edge means moving its neighbours.
  PlaceFrame(Px(332, 48, 660, 392), Px(1000, 48, 280, 288));

  ConnectBreakPoints();
  ConnectChannels();
  ConnectLimits();
  ConnectSchedule();
  ConnectShaker();
}

void RpgmForm::PlaceBreakPoints() {
  Panel& panel = break_point_panel_;
  panel.PlaceOn(*this, "RpgmBkptPanel", Px(8, 48, 316, 392), "Spectrum &Break Points",
                kBreakPointTopic);
  constexpr double kTop = 60;
  constexpr double kPitch = 24;
  for (size_t row = 0; row < kVisibleRows; ++row) {
    const double top = kTop + kPitch * static_cast<double>(row);
    panel.Add({
        {RpgmBkptNo[row], forms::Indexed("RpgmBkptNo", row), Px(8, top, 26, 22), "", kColumnTitle},
        {RpgmBkptFq[row], forms::Indexed("RpgmBkptFq", row), Px(36, top, 80, 22), "", kCell},
        {RpgmBkptG2[row], forms::Indexed("RpgmBkptG2", row), Px(118, top, 92, 22), "", kCell},
    });
  }
  // One more pass than there are rows, as a slope stands above the first row and below the last.
  // The half pitch centres each label on the gap between two rows: label 0 lies at 48, label 1 at
  // 72 and label 9 at 264, ending at 286.
  for (size_t row = 0; row <= kVisibleRows; ++row) {
    const double top = kTop + kPitch * (static_cast<double>(row) - 0.5);
    panel.Add({{RpgmBkptSl[row], forms::Indexed("RpgmBkptSl", row), Px(214, top, 70, 22), "",
                kSlopeCell}});
  }
  // The four entry boxes get an empty rectangle because their place depends on the active row. The
  // scroll bar runs from 48 to 48 + 238 = 286, the same span as the slope labels, so a new row
  // count or pitch has to reach it and the buttons at 294 as well.
  panel.Add({
      panel.Legend(Px(36, 27, 80, 18), "Hz", kColumnTitle),
      panel.Legend(Px(118, 27, 92, 18), "g²/Hz", kColumnTitle),
      panel.Legend(Px(214, 27, 70, 18), "dB/octave", kColumnTitle),
      {RpgmBkptFq3, "RpgmBkptFq3", {}, "Frequency in Hz", kCentredEntry},
      {RpgmBkptG23, "RpgmBkptG23", {}, "Level in g²/Hz", kCentredEntry},
      {RpgmBkptSl3, "RpgmBkptSl3", {}, "Slope below", kCentredEntry},
      {RpgmBkptSl4, "RpgmBkptSl4", {}, "Slope above", kCentredEntry},
      {RpgmBkptVsb, "RpgmBkptVsb", Px(290, 48, 18, 238), "Active break point"},
      {RpgmBkptAdd, "RpgmBkptAdd", Px(8, 294, 72, 26), "&ADD", kButton},
      {RpgmBkptIns, "RpgmBkptIns", Px(84, 294, 72, 26), "&INSERT", kButton},
      {RpgmBkptDel, "RpgmBkptDel", Px(160, 294, 72, 26), "&DELETE", kButton},
      {RpgmBkptClr, "RpgmBkptClr", Px(236, 294, 72, 26), "C&LEAR", kButton},
      panel.Legend(Px(8, 330, 106, 22), "Resolution"),
      {RpgmResolution, "RpgmResolution", Px(118, 330, 190, 22), "Resolution", kTextEntry},
      panel.Legend(Px(8, 359, 106, 24), "Overall level", kSubtitle),
      {RpgmGrms, "RpgmGrms", Px(118, 359, 92, 24), "", kReadOut},
      panel.Legend(Px(216, 359, 60, 24), "g rms"),
  });
}

void RpgmForm::PlaceChannels() {
  Panel& panel = channel_panel_;
  panel.PlaceOn(*this, "RpgmCntPanel", Px(8, 448, 316, 224), "&Control / Input", kChannelTopic);
  // Channel 1 has a fixed unit legend, but channel 2 a label without a caption, because
  // ShowChannels() switches it between mV/g and mV/lb.
  panel.Add({
      panel.Legend(Px(8, 32, 62, 22), "Channel 1"),
      {RpgmCh1Sen, "RpgmCh1Sen", Px(72, 32, 78, 22), "Channel 1 sensitivity", kTextEntry},
      panel.Legend(Px(155, 32, 40, 22), "mV/g"),
      {RpgmCh1Alm, "RpgmCh1Alm", Px(196, 32, 58, 22), "Alarm"},
      {RpgmCh1Abt, "RpgmCh1Abt", Px(256, 32, 56, 22), "Abort"},
      panel.Legend(Px(8, 60, 62, 22), "Channel 2"),
      {RpgmCh2Sen, "RpgmCh2Sen", Px(72, 60, 78, 22), "Channel 2 sensitivity", kTextEntry},
      {RpgmCh2Unit, "RpgmCh2Unit", Px(155, 60, 40, 22)},
      {RpgmCh2Alm, "RpgmCh2Alm", Px(196, 60, 58, 22), "Alarm"},
      {RpgmCh2Abt, "RpgmCh2Abt", Px(256, 60, 56, 22), "Abort"},
      panel.Legend(Px(8, 96, 200, 20), "Control Mode", kSubtitle),
      {RpgmCntCh1, "RpgmCntCh1", Px(8, 118, 60, 22), "Ch1"},
      {RpgmCntCh2, "RpgmCntCh2", Px(72, 118, 60, 22), "Ch2"},
      {RpgmCntAvg, "RpgmCntAvg", Px(136, 118, 80, 22), "Average"},
      {RpgmCntExt, "RpgmCntExt", Px(224, 118, 84, 22), "Extremal"},
      panel.Legend(Px(8, 160, 200, 20), "Force Limiting", kSubtitle),
      {RpgmForceCtl, "RpgmForceCtl", Px(8, 182, 160, 22), "Limit the force on Ch2 to"},
      {RpgmForceLim, "RpgmForceLim", Px(174, 182, 76, 22), "Force limit", kNumberEntry},
      panel.Legend(Px(256, 182, 52, 22), "lbf rms"),
  });
}

void RpgmForm::PlaceLimits() {
  Panel& panel = limit_panel_;
  panel.PlaceOn(*this, "RpgmLimitPanel", Px(332, 448, 252, 224), "Alar&ms / Aborts", kLimitTopic);
  // Offsets and sides apply to both channels alike; which channel is watched at all is chosen on
  // the channel panel.
  panel.Add({
      panel.Legend(Px(8, 32, 40, 22), "Alarm"),
      {RpgmCntAlDb, "RpgmCntAlDb", Px(50, 32, 62, 22), "Alarm offset", kTextEntry},
      panel.Legend(Px(117, 32, 22, 22), "dB"),
      {RpgmCntAlHi, "RpgmCntAlHi", Px(144, 32, 52, 22), "High"},
      {RpgmCntAlLo, "RpgmCntAlLo", Px(198, 32, 50, 22), "Low"},
      panel.Legend(Px(8, 60, 40, 22), "Abort"),
      {RpgmCntAbDb, "RpgmCntAbDb", Px(50, 60, 62, 22), "Abort offset", kTextEntry},
      panel.Legend(Px(117, 60, 22, 22), "dB"),
      {RpgmCntAbHi, "RpgmCntAbHi", Px(144, 60, 52, 22), "High"},
      {RpgmCntAbLo, "RpgmCntAbLo", Px(198, 60, 50, 22), "Low"},
      panel.Legend(Px(8, 96, 200, 20), "Detection Band", kSubtitle),
      {RpgmCntDet, "RpgmCntDet", Px(8, 118, 56, 22), "Detection band", kTextEntry},
      panel.Legend(Px(69, 118, 178, 22), "% of the band outside a limit"),
      panel.Legend(Px(8, 160, 200, 20), "Band Counted In", kSubtitle),
      {RpgmCntBWBut, "RpgmCntBWBut", Px(8, 182, 120, 22), "Hz (band width)"},
      {RpgmCntOctBut, "RpgmCntOctBut", Px(144, 182, 90, 22), "Octaves"},
  });
}

void RpgmForm::PlaceSchedule() {
  Panel& panel = schedule_panel_;
  panel.PlaceOn(*this, "RpgmScdPanel", Px(592, 448, 400, 224), "&Run Schedule", kScheduleTopic);
  panel.Add({
      panel.Legend(Px(8, 32, 52, 22), "Pretest", kSubtitle),
      {RpgmScdPtLvl, "RpgmScdPtLvl", Px(64, 32, 68, 22), "Pretest level", kTextEntry},
      panel.Legend(Px(137, 32, 22, 22), "dB"),
      {pretest_group_, "RpgmScdPretest", Px(8, 60, 180, 50), "", kGroup},
  });
  // Coordinates here count from the frame: 28 within the frame at 60 puts the second button at 88
  // on the panel, and 28 + 22 = 50 is the frame's full height.
  pretest_group_.Add({
      {RpgmScdAtoBut, "RpgmScdAtoBut", Px(0, 0, 180, 22), "Go on to Full Test"},
      {RpgmScdHldBut, "RpgmScdHldBut", Px(0, 28, 180, 22), "Hold at Pretest"},
  });
  panel.Add({
      panel.Legend(Px(8, 160, 180, 20), "Start / Stop", kSubtitle),
      {start_group_, "RpgmScdStart", Px(8, 182, 180, 22), "", kGroup},
  });
  start_group_.Add({
      {RpgmScdManBut, "RpgmScdManBut", Px(0, 0, 76, 22), "Manual"},
      {RpgmScdExtBut, "RpgmScdExtBut", Px(80, 0, 90, 22), "External"},
  });
  // Continuous and On / Off Cycles lie on the panel itself, while the pretest and start choices
  // have frames of their own, so each pair of option buttons has a container to itself.
  panel.Add({
      {RpgmScdTstBut, "RpgmScdTstBut", Px(196, 32, 190, 22), "Time Scheduled Test", kSubtitle},
      panel.Legend(Px(214, 60, 94, 22), "Total Run Time"),
      {RpgmScdTrT, "RpgmScdTrT", Px(312, 60, 80, 22), "Total run time", kCentredEntry},
      {RpgmScdContBut, "RpgmScdContBut", Px(214, 88, 170, 22), "Continuous"},
      {RpgmScdCycBut, "RpgmScdCycBut", Px(214, 116, 170, 22), "On / Off Cycles"},
      panel.Legend(Px(234, 154, 74, 22), "On Time"),
      {RpgmScdOn, "RpgmScdOn", Px(312, 154, 80, 22), "On time", kCentredEntry},
      panel.Legend(Px(234, 182, 74, 22), "Off Time"),
      {RpgmScdOff, "RpgmScdOff", Px(312, 182, 80, 22), "Off time", kCentredEntry},
  });
}

void RpgmForm::PlaceShaker() {
  VsysPanel& panel = shaker_panel_;
  panel.PlaceOn(*this, Px(1000, 344, 280, 328));
  // The rows added here begin at the height that VsysPanel reports as free, not at a fixed one.
  // They end at top + 27 + 22, which has to stay above the Drive Signal title at 264, so top may
  // be 215 at most.
  const double top = panel.FreeTop();
  panel.Add({
      panel.Legend(Px(8, top, 122, 22), "Force needed"),
      {RpgmForceNeeded, "RpgmForceNeeded", Px(132, top, 80, 22), "", kReadOut},
      {RpgmForceUnit, "RpgmForceUnit", Px(218, top, 54, 22)},
      panel.Legend(Px(8, top + 27, 122, 22), "Travel needed"),
      {RpgmDispNeeded, "RpgmDispNeeded", Px(132, top + 27, 80, 22), "", kReadOut},
      {RpgmDispUnit, "RpgmDispUnit", Px(218, top + 27, 54, 22)},
      panel.Legend(Px(8, 264, 200, 20), "Drive Signal", kSubtitle),
      {DriveSigClip, "DriveSigClip", Px(8, 286, 48, 22), "Clip"},
      {KurtLevel, "KurtLevel", Px(58, 286, 72, 22), "Kurtosis"},
      {RpgmVsysClip, "RpgmVsysClip", Px(132, 286, 80, 22), "Clip level or kurtosis", kNumberEntry},
      {RpgmClipUnit, "RpgmClipUnit", Px(218, 286, 54, 22)},
  });
  // These three lie on the shaker panel but get a help topic of their own, the drive signal's.
  for (Control* control : std::array<Control*, 3>{&DriveSigClip, &KurtLevel, &RpgmVsysClip}) {
    control->SetHelpTopic(kDriveSignalTopic);
  }
}

}  // namespace quorvel
