/*
 * Builds the window of the sine editor. The constructor hands ProfileEditor its settings, has one
 * method per panel set out the controls, and then attaches the handlers. The controls are members
 * of SpgmForm; the methods here only give them a name, a place, a text and a look. A panel's place
 * counts from the form, and a control's place from the panel or frame that holds it. Index order
 * matters throughout, because the handlers and the display code reach lines, columns and buttons
 * by the same indexes.
 */
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/spgm_form.h"

namespace quorvel {
namespace {

using forms::Align;
using forms::Indexed;
using forms::Look;
using namespace style;

// The row of panels along the bottom, in pixels.
constexpr double kLowerTop = 446;
// The lower row ends at 446 + 226 = 672. Its panels span 8 to 324, 332 to 504, 512 to 704, 712 to
// 992 and 1000 to 1280, so widening one means moving those to its right to keep the gaps of 8.
constexpr double kLowerHeight = 226;

const Look kColumnUnit{.font = kNote.font, .fore = kNoteGrey, .align = Align::kCenter};
const Look kRole{.font = kBoldFont, .fore = forms::kBlue};

// The fixed texts of one grid column. `name` is the stem of its control names: "SAcl" gives
// "SAclUnit" for the unit label and "SAclCnst" for the markers. `spoken` completes the
// descriptions of cells and markers, as in "Break point velocity".
struct ColumnDesign {
  std::string name;
  std::string title;
  std::string spoken;
  int max_length;
};

}  // namespace

SpgmForm::SpgmForm()
    : ProfileEditor({.kind = TestKind::kSine,
                     .word = "Sine",
                     .graph = kSineProgramGraph,
                     .tips = TipScreen::kSineProgram,
                     .access_wording = {.alarms_aborts = "S&weep Mode"},
                     .editor_topic = kSineEditorTopic,
                     .graph_topic = kSineGraphTopic}) {
  // Placing comes before connecting: ConnectSchedule already writes the time into the clock label
  // that PlaceSchedule puts on its panel.
  PlaceGrid();
  PlaceControl();
  PlaceSweep();
  PlaceSchedule();
  shaker_panel_.PlaceOn(*this, Px(712, kLowerTop, 280, kLowerHeight));
  PlaceFrame(Px(332, 48, 948, 390), Px(1000, kLowerTop, 280, kLowerHeight));

  ConnectGrid();
  ConnectNavigation();
  ConnectControl();
  ConnectSweep();
  ConnectSchedule();
  // The shaker panel is an object of its own and passes its edits on to the editor through this
  // callback. Capturing `this` holds because the panel is a member and goes when the form goes.
  shaker_panel_.OnEdited = [this] { Edited(); };
}

void SpgmForm::PlaceGrid() {
  Panel& panel = grid_panel_;
  panel.PlaceOn(*this, "SpgmBkptPanel", Px(8, 48, 316, 390), "Sweep &Break Points", kSineGridTopic);
  constexpr double kTop = 55;
  constexpr double kPitch = 28;
  constexpr double kCellHeight = 19;
  const auto top_of = [](size_t line) { return kTop + kPitch * static_cast<double>(line); };

  panel.Add({panel.Legend(Px(4, 24, 30, 16), "Pt.", kColumnTitle)});
  // The labels start empty because the grid scrolls: the row that a line stands for is top_row_ +
  // line.
  for (size_t line = 0; line < kGridLines; ++line) {
    panel.Add({{SBpt[line], Indexed("SBpt", line), Px(4, top_of(line), 30, kCellHeight), "",
                kColumnTitle}});
  }

  // Must keep the order and the number of columns_, since the loop below pairs the two by index. A
  // swapped entry would put one quantity's title and length limit on another's cells.
  const ColumnDesign designs[] = {{"SAcl", "Accel.", "acceleration", kAccelerationPlaces},
                                  {"SVel", "Vel.", "velocity", 5},
                                  {"SDsp", "Disp.", "displacement", 6},
                                  {"SFrq", "Freq.", "frequency", 8}};
  for (size_t index = 0; index < columns_.size(); ++index) {
    Column& column = columns_[index];
    const auto& [name, title, spoken, max_length] = designs[index];
    // Columns are 62 wide and start at 36, 100, 164 and 228. The last ends at 290, which leaves 4
    // pixels before the scroll bar at 294.
    const double left = 36 + 64 * static_cast<double>(index);
    panel.Add({
        panel.Legend(Px(left, 24, 62, 16), title, kColumnTitle),
        {column.unit, name + "Unit", Px(left, 39, 62, 14), "", kColumnUnit},
    });
    for (size_t line = 0; line < kGridLines; ++line) {
      panel.Add({{column.cells[line], Indexed(name, line), Px(left, top_of(line), 62, kCellHeight),
                  "Break point " + spoken, kNumberEntry}});
      column.cells[line].SetMaxLength(max_length);
    }
    for (size_t line = 0; line < column.markers.size(); ++line) {
      panel.Add({{column.markers[line],
                  Indexed(name + "Cnst", line),
                  Px(left + 16, top_of(line) + kCellHeight, 30, kPitch - kCellHeight),
                  "Constant " + spoken,
                  {},
                  forms::kNoTabStop}});
      // A picture function that draws nothing, so a marker starts out blank.
      column.markers[line].SetPicture([](forms::Canvas&) {});
    }
  }

  // The scroll bar runs beside the cells from the top of the first to the bottom of the last: 10 *
  // 28 + 19 = 299. It has to change together with kPitch, kCellHeight and kGridLines.
  panel.Add({
      {SpgmBkptAdd, "SpgmBkptAdd", Px(8, 359, 72, 25), "&ADD", kButton},
      {SpgmBkptIns, "SpgmBkptIns", Px(84, 359, 72, 25), "&INSERT", kButton},
      {SpgmBkptDel, "SpgmBkptDel", Px(160, 359, 72, 25), "&DELETE", kButton},
      {SpgmBkptClr, "SpgmBkptClr", Px(236, 359, 72, 25), "C&LEAR", kButton},
      {SScroll, "SScroll", Px(294, kTop, 16, 299), "Break points shown"},
  });
}

void SpgmForm::PlaceControl() {
  Panel& panel = control_panel_;
  panel.PlaceOn(*this, "SpgmCtlPanel", Px(8, kLowerTop, 316, kLowerHeight), "&Control / Input",
                kSineControlTopic);
  // force_mode_ covers the same strip, 8 to 308, as the five mode buttons, so the label and the
  // buttons cannot be read at the same time. The captions left empty here are for the display code
  // to fill.
  panel.Add({
      panel.Legend(Px(8, 32, 62, 22), "Channel 1"),
      {SpgmCh1Sen, "SpgmCh1Sen", Px(72, 32, 78, 22), "Channel 1 sensitivity", kTextEntry},
      panel.Legend(Px(155, 32, 40, 22), "mV/g"),
      {ResDwellLbl[0], "ResDwellLbl(0)", Px(224, 32, 84, 22), "", kRole},
      panel.Legend(Px(8, 60, 62, 22), "Channel 2"),
      {SpgmCh2Sen, "SpgmCh2Sen", Px(72, 60, 78, 22), "Channel 2 sensitivity", kTextEntry},
      {ForceUnitsLabel, "ForceUnitsLabel", Px(155, 60, 40, 22)},
      {ResDwellLbl[1], "ResDwellLbl(1)", Px(224, 60, 84, 22), "", kRole},
      {SpgmScdPtLvlLbl, "SpgmScdPtLvlLbl", Px(8, 88, 200, 22), "Open Loop Trip Sensitivity"},
      {SpgmCtlTrpSen, "SpgmCtlTrpSen", Px(240, 88, 68, 22), "Trip sensitivity", kTextEntry},
      panel.Legend(Px(8, 116, 200, 20), "Control Mode", kSubtitle),
      {SpgmCtlBut[0], "SpgmCtlBut(0)", Px(8, 136, 54, 22), "Ch1"},
      {SpgmCtlBut[1], "SpgmCtlBut(1)", Px(66, 136, 54, 22), "Ch2"},
      {SpgmCtlBut[2], "SpgmCtlBut(2)", Px(124, 136, 54, 22), "Avg"},
      {SpgmCtlBut[3], "SpgmCtlBut(3)", Px(182, 136, 54, 22), "Ext"},
      {SpgmCtlBut[4], "SpgmCtlBut(4)", Px(240, 136, 68, 22), "Res D"},
      {force_mode_, "SpgmCtlForceLbl", Px(8, 136, 300, 22)},
      {detection_q_label_, "SpgmCtlResQLbl", Px(198, 162, 40, 22), "Det Q"},
      {SpgmCtlResQ, "SpgmCtlResQ", Px(240, 162, 68, 22), "Resonance detection Q", kTextEntry},
      {ForceFrame, "ForceFrame", Px(8, 194, 154, 22), "", kGroup},
  });
  // These places count from the frame, which itself stands at 8, 194 on the panel. Force ends at
  // 96 + 58 = 154, the full width of the frame.
  ForceFrame.Add({
      {Acceleration, "Acceleration", Px(0, 0, 94, 22), "Acceleration"},
      {Force, "Force", Px(96, 0, 58, 22), "Force"},
  });
  panel.Add({
      {sForceText, "sForceText", Px(164, 194, 62, 22), "Force limit", kNumberEntry},
      {sForceLabel, "sForceLabel", Px(230, 194, 82, 22), "max force, lbsf"},
  });
}

void SpgmForm::PlaceSweep() {
  Panel& panel = sweep_panel_;
  panel.PlaceOn(*this, "SpgmSwpPanel", Px(332, kLowerTop, 172, kLowerHeight), "S&weep",
                kSineSweepTopic);
  // One entry serves as sweep rate or dwell time, so its heading and the caption of its units
  // button are left empty here.
  panel.Add({
      panel.Legend(Px(8, 30, 156, 20), "Sweep Mode", kSubtitle),
      {SpgmSwpMode, "SpgmSwpMode", Px(8, 52, 156, 22), "Sweep mode", kTextEntry},
      panel.Legend(Px(8, 77, 156, 18), "1 Swp Cyc: F1-F2-F1", kNote),
      {SpgmSwpRateLbl, "SpgmSwpRateLbl", Px(8, 108, 156, 20), "", kSubtitle},
      {SpgmSwpRate, "SpgmSwpRate", Px(8, 130, 82, 22), "Sweep rate or dwell time", kTextEntry},
      {SpgmSwpRateUnits, "SpgmSwpRateUnits", Px(94, 130, 70, 22), "", kButton},
      {SpgmSwpResDLbl[0], "SpgmSwpResDLbl(0)", Px(8, 172, 156, 20), "Res. Dwell Time", kSubtitle},
      {SpgmSwpResDTime, "SpgmSwpResDTime", Px(8, 194, 82, 22), "Resonance dwell time", kTextEntry},
      {SpgmSwpResDLbl[1], "SpgmSwpResDLbl(1)", Px(96, 194, 68, 22), "minutes"},
  });
}

void SpgmForm::PlaceSchedule() {
  Panel& panel = schedule_panel_;
  panel.PlaceOn(*this, "SpgmScdPanel", Px(512, kLowerTop, 192, kLowerHeight), "&Run Schedule",
                kSineScheduleTopic);
  // The indexes carry meaning in the schedule handlers: start button 1 is the external start,
  // ScheduledTest follows the order of kSchedules, and ResetCheckBox has up before down.
  panel.Add({
      {SpgmRunScdBut[0], "SpgmRunScdBut(0)", Px(8, 28, 176, 20), "Manual Start / Stop"},
      {SpgmRunScdBut[1], "SpgmRunScdBut(1)", Px(8, 48, 176, 20), "External Start / Stop"},
      {ScheduledTest[0], "ScheduledTest(0)", Px(8, 74, 180, 20), "Time Scheduled Test"},
      {SpgmScdTrtLbl, "SpgmScdTrtLbl", Px(8, 95, 110, 22), "Total Run Time"},
      {SpgmScdTrT, "SpgmScdTrT", Px(120, 95, 64, 22), "Total run time", kCentredEntry},
      {ScheduledTest[1], "ScheduledTest(1)", Px(8, 123, 182, 20), "Sweep Cycle Scheduled Test"},
      {SpgmScdSwLbl, "SpgmScdSwLbl", Px(8, 144, 110, 22), "Total Sweep Cycles"},
      {SpgmScdSwCyc, "SpgmScdSwCyc", Px(120, 144, 64, 22), "Total sweep cycles", kCentredEntry},
      {ResetCheckBox[0], "ResetCheckBox(0)", Px(8, 172, 80, 20), "Reset Up"},
      {ResetCheckBox[1], "ResetCheckBox(1)", Px(94, 172, 94, 20), "Reset Down"},
      {SpgmClock, "SpgmClock", Px(8, 196, 176, 22), "", kReadOut},
  });
}

}  // namespace quorvel
