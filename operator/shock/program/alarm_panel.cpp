/*
 * Keeps the alarm and abort offsets, their high and low sides and the pulse detection time in step
 * between the screen and PgmTbl. ConnectAlarmPanel wires the controls; an entry is checked,
 * brought into range if need be, stored in PgmTbl and shown again, and the time history is redrawn
 * unless a program is loading. AlrmHiLoEna goes the other way, from the table to the controls.
 * AlarmEna decides what can be used, from the channels' settings and the operator's access rights.
 */
#include <algorithm>

#include "operator/common/access_rights.h"
#include "operator/common/entry_limits.h"
#include "operator/common/messages.h"
#include "operator/common/panel_style.h"
#include "operator/common/test_state.h"
#include "operator/graphs/drawing.h"
#include "operator/shock/program/shock_test.h"
#include "operator/shock/pulse/entry.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// Offsets are in per cent of the peak acceleration.
constexpr EntryRange kAlarmRange{
    .least = kLeastShockAlarmOffset, .most = kMostShockAlarmOffset, .message = 8004};
constexpr EntryRange kAbortRange{
    .least = kLeastShockAbortOffset, .most = kMostShockAbortOffset, .message = 8005};
/// An abort offset lies at least this far above the alarm offset...
constexpr double kOffsetGap = 1;
/// ...but an alarm entry is taken as it stands up to this close below the abort offset.
constexpr double kAlarmTolerance = 0.1;
constexpr const char* kOffsetFormat = "##.0";

// Two ranges, because the one detect_time field holds either unit.
constexpr EntryRange kDetectPercent{.least = 0, .most = kMostDetectPercent, .message = 8006};
constexpr EntryRange kDetectMs{.least = 0, .most = kMostDetectMs, .message = 8007};

// Both ends count as inside. NaN fails both comparisons and so is refused.
bool Inside(const EntryRange& range, double value) {
  return range.least <= value && value <= range.most;
}

struct Offsets {
  double alarm = 0;
  double abort = 0;
  bool refused = false;  ///< The entry did not stand, and the operator is told why.
};

// The abort offset is kept and the alarm gives way. With an abort of 10, an alarm of 9.5 stands,
// but 9.95 is too close and comes back as 9, the full gap below.
Offsets AlarmEntered(double alarm, double abort) {
  if (Inside(kAlarmRange, alarm) && alarm <= abort - kAlarmTolerance) return {alarm, abort, false};
  alarm = std::min(kAlarmRange.Limit(alarm), abort - kOffsetGap);
  // An abort offset below its own least, which only a file can hold, leaves no room below it;
  // it gives way, as the alarm does to an abort entry.
  if (alarm < kAlarmRange.least) return {kAlarmRange.least, kAbortRange.least, true};
  return {alarm, abort, true};
}

// Here the new abort is kept and the alarm moves down. With an alarm of 10, an abort of 10.5 is
// refused as less than 1 above it, yet it stays 10.5 and the alarm becomes 9.5.
Offsets AbortEntered(double abort, double alarm) {
  if (Inside(kAbortRange, abort) && abort >= alarm + kOffsetGap) return {alarm, abort, false};
  abort = kAbortRange.Limit(abort);
  return {std::min(alarm, abort - kOffsetGap), abort, true};
}

const EntryRange& DetectRange(bool percent) { return percent ? kDetectPercent : kDetectMs; }

}  // namespace

void ShockTest::ConnectAlarmPanel() {
  const std::pair<forms::OptionButton*, ControlMode> modes[] = {
      {&ShokCntCh1, ControlMode::kChannel1},
      {&ShokCntCh2, ControlMode::kChannel2},
      {&ShokCntAvg, ControlMode::kAverage},
      {&ShokCntExt, ControlMode::kExtremal}};
  for (const auto& [button, mode] : modes) {
    style::ColorWithFocus(*button, *button);
    // Captured by value: the array of modes is gone once this method returns, while the handler
    // lives on with the button.
    button->OnClick = [button, mode] {
      if (button->Value()) CtlChan = mode;
    };
  }

  ShokCntAlDb.OnEntry = [this](const std::string& typed) { ShokCntAlDb_Entry(typed); };
  ShokCntAbDb.OnEntry = [this](const std::string& typed) { ShokCntAbDb_Entry(typed); };
  for (const auto& [box, on] : {std::pair{&ShokCntAlHi, &PgmTbl.alarm_high},
                                {&ShokCntAlLo, &PgmTbl.alarm_low},
                                {&ShokCntAbHi, &PgmTbl.abort_high},
                                {&ShokCntAbLo, &PgmTbl.abort_low}}) {
    ConnectWatchBox(*box);
    box->OnClick = [this, box, on] {
      *on = box->Value();
      // Runs after the new value is stored, since it reads the table and may clear sides there,
      // and before the redraw, which should come after both.
      AlarmEna();
      if (!program_.Loading) ShowTolerances();
    };
  }

  ShokCntDet.OnEntry = [this](const std::string& typed) { ShokCntDet_Entry(typed); };
  ShokCntPcBut.OnClick = [this] {
    if (ShokCntPcBut.Value()) ChooseDetectUnit(true);
  };
  ShokCntMsBut.OnClick = [this] {
    if (ShokCntMsBut.Value()) ChooseDetectUnit(false);
  };
}

void ShockTest::ShokCntAlDb_Entry(const std::string& typed) {
  // The entered offset goes first and the standing one second, here and in the abort entry. Both
  // are plain doubles, so a swap would compile unnoticed.
  const Offsets offsets = AlarmEntered(text::LeadingNumber(typed), PgmTbl.abort_offset);
  if (offsets.refused) {
    HelpMsgBox(kAlarmRange.message,
               "Alarm range: 2 to 49 % and at least 1 % less than the Abort Level");
  }
  TakeOffsets(offsets.alarm, offsets.abort);
}

void ShockTest::ShokCntAbDb_Entry(const std::string& typed) {
  const Offsets offsets = AbortEntered(text::LeadingNumber(typed), PgmTbl.alarm_offset);
  if (offsets.refused) {
    HelpMsgBox(kAbortRange.message,
               "Abort range: 3 to 50 % and at least 1 % greator than the Alarm Level");
  }
  TakeOffsets(offsets.alarm, offsets.abort);
}

void ShockTest::TakeOffsets(double alarm, double abort) {
  // Either entry may move the other offset out of its way.
  PgmTbl.alarm_offset = alarm;
  PgmTbl.abort_offset = abort;
  // The box shows one decimal, while the table keeps the value unrounded.
  ShokCntAlDb.Display(text::Format(alarm, kOffsetFormat));
  ShokCntAbDb.Display(text::Format(abort, kOffsetFormat));
  if (!program_.Loading) ShowTolerances();
}

void ShockTest::ShokCntDet_Entry(const std::string& typed) {
  const EntryRange& range = DetectRange(PgmTbl.detect_in_percent);
  const double wanted = text::LeadingNumber(typed);
  if (!Inside(range, wanted)) {
    HelpMsgBox(range.message, PgmTbl.detect_in_percent
                                  ? "Detection range: 0 to 100% of pulse length"
                                  : "Detection range: 0 to 1000 msec");
  }
  // A refused entry is still stored, after being limited: with 1000 as the most, 1500 ms brings
  // the message and then counts as 1000.
  PgmTbl.detect_time = range.Limit(wanted);
  ShokCntDet.Display(text::Format(PgmTbl.detect_time, "0.0"));
}

void ShockTest::ChooseDetectUnit(bool percent) {
  // Choosing the unit already in force must not check the time again or bring up a message.
  if (PgmTbl.detect_in_percent == percent) return;
  // The run reads the time in the unit that was chosen, so the time must fit that unit.
  PgmTbl.detect_in_percent = percent;
  // Needs the new unit in the table already, as the entry picks its range by it. The number is not
  // converted: 20 ms becomes 20 %, and 250 ms is limited to the most that per cent allows, with
  // the message.
  ShokCntDet_Entry(text::Plain(PgmTbl.detect_time));
  DetEna();
}

void ShockTest::ShowTolerances() {
  // Only the time history draws the offsets.
  if (GphNum == kShockTimeGraph) PlotShokGph();
}

// Call this after a change to the channels' alarm or abort settings or to the sides. It may also
// change PgmTbl, not just the look of the controls.
void ShockTest::AlarmEna() {
  ShowWatchBoxes();

  const bool allowed = AcsOk[AcsItem::kAlarmsAborts];
  // The sides come in by reference, so clearing them for an unwatched limit clears the program
  // table too. Watching the limit again does not bring them back.
  const auto show_side = [allowed](bool watched, bool& high, bool& low, forms::CheckBox& high_box,
                                   forms::CheckBox& low_box, forms::Control& offset,
                                   forms::Label& title) {
    // Sides of a limit that no channel watches would only look protected.
    if (!watched) high = low = false;
    ShowChoice(high_box, high, allowed && watched);
    ShowChoice(low_box, low, allowed && watched);
    // The title follows use alone, while the offset box also needs the access right: an operator
    // without it still sees which limits are active.
    const bool in_use = watched && (high || low);
    offset.SetEnabled(allowed && in_use);
    title.SetEnabled(in_use);
  };
  const bool alarms = ChanTbl[1].alarm || ChanTbl[2].alarm;
  const bool aborts = ChanTbl[1].abort || ChanTbl[2].abort;
  show_side(alarms, PgmTbl.alarm_high, PgmTbl.alarm_low, ShokCntAlHi, ShokCntAlLo, ShokCntAlDb,
            ShokCntAlLbl);
  show_side(aborts, PgmTbl.abort_high, PgmTbl.abort_low, ShokCntAbHi, ShokCntAbLo, ShokCntAbDb,
            ShokCntAbLbl);
  ShokOfstLabel.SetEnabled(alarms || aborts);

  // Read from the titles that show_side has just set, so both calls must come first. The offset
  // boxes would not do, being disabled for lack of rights as well.
  const bool detects = ShokCntAlLbl.Enabled() || ShokCntAbLbl.Enabled();
  ShokCntDLbl.SetEnabled(detects);
  for (forms::Control* control :
       {static_cast<forms::Control*>(&ShokCntDet), static_cast<forms::Control*>(&ShokCntPcBut),
        static_cast<forms::Control*>(&ShokCntMsBut)}) {
    control->SetEnabled(allowed && detects);
  }

  if (PgmTbl.control_cutoff > 0) {
    FreqRange.Display(text::Str(PgmTbl.control_cutoff));
  } else {
    // Shown before the calculation because CalcCtlBand takes its cutoff from the text of this
    // list.
    FreqRange.Display("Auto");
    CalcCtlBand();
  }
}

void ShockTest::AlrmHiLoEna() {
  ShokCntAlDb.Display(text::Format(PgmTbl.alarm_offset, kOffsetFormat));
  // Offsets are shown as the table holds them, without the range and gap checks that an entry
  // passes.
  ShokCntAbDb.Display(text::Format(PgmTbl.abort_offset, kOffsetFormat));
  ShokCntAlHi.SetValue(PgmTbl.alarm_high);
  ShokCntAlLo.SetValue(PgmTbl.alarm_low);
  ShokCntAbHi.SetValue(PgmTbl.abort_high);
  ShokCntAbLo.SetValue(PgmTbl.abort_low);
  (PgmTbl.detect_in_percent ? ShokCntPcBut : ShokCntMsBut).SetValue(true);
}

void ShockTest::DetEna() {
  // These are only suggestions: any other time goes through ShokCntDet_Entry. The longer times are
  // offered in milliseconds alone.
  if (PgmTbl.detect_in_percent) {
    ShokCntDet.SetItems({"  5", "10", "20"});
  } else {
    ShokCntDet.SetItems({"  5", "10", "20", "40", "80"});
  }
  // Shown after the list is filled, so the box ends up with the stored time rather than a list
  // item.
  ShokCntDet.Display(text::Format(PgmTbl.detect_time, "0.0"));
}

}  // namespace quorvel
