/*
 * Runs the break point part of the random program editor: a scrolling window of rows over
 * `BkptTbl`, with entry boxes laid over the cells of the active row. Entries and buttons change
 * the table and then go through `Apply` or `Edited`, while moves go through `SelectRow`. Handlers
 * may ask for a row outside the table, because `ShowBreakPoints` brings `active_row_` and
 * `top_row_` back into range before it draws.
 */
#include <algorithm>

#include "operator/common/messages.h"
#include "operator/common/panel_style.h"
#include "operator/common/run_state.h"
#include "operator/random/program/help_topics.h"
#include "operator/random/program/rpgm_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// The list box is filled in this order, and its index picks the resolution from this array.
constexpr std::array kResolutions{Resolution::kFine, Resolution::k2Hz, Resolution::k6Hz,
                                  Resolution::k10Hz};

std::string ResolutionText(Resolution resolution) {
  const Range range = FrequencyRange(resolution);
  // The enum's value serves as the width in Hz, except for `kFine`, whose 0.5 an integer cannot
  // hold.
  const double width = resolution == Resolution::kFine ? 0.5 : static_cast<int>(resolution);
  return text::Plain(width) + " Hz  (" + text::Plain(range.least) + " to " +
         text::Plain(range.most) + " Hz)";
}

// Rows count from 1, so this is also the number of the last defined row.
int PointCount() { return static_cast<int>(BreakPoints(BkptTbl).size()); }

/// The free row, unless the table is full.
int LastRow() { return std::min(PointCount() + 1, kMaxBreakPoints); }

}  // namespace

void RpgmForm::ConnectBreakPoints() {
  RpgmBkptFq3.OnEntry = [this](const std::string& typed) {
    Apply(EnterFrequency(BkptTbl, active_row_, typed, PgmParm.resolution));
  };
  for (const auto& [box, enter] : {std::pair{&RpgmBkptG23, &EnterLevel},
                                   {&RpgmBkptSl3, &EnterSlopeBelow},
                                   {&RpgmBkptSl4, &EnterSlopeAbove}}) {
    // `enter` is copied, because the handler outlives the loop and the list it runs over.
    box->OnEntry = [this, enter](const std::string& typed) {
      Apply(enter(BkptTbl, active_row_, typed));
    };
  }
  ConnectBreakPointKeys();

  const auto leads_to = [this](forms::Label& cell, int offset, forms::Entry& box) {
    // The row is worked out at the click, not here, since `top_row_` changes as the table scrolls.
    cell.OnClick = [this, offset, &box] {
      SelectRow(top_row_ + offset);
      box.SetFocus();
    };
  };
  for (int offset = 0; offset < kVisibleRows; ++offset) {
    leads_to(RpgmBkptNo[offset], offset, RpgmBkptFq3);
    leads_to(RpgmBkptFq[offset], offset, RpgmBkptFq3);
    leads_to(RpgmBkptG2[offset], offset, RpgmBkptG23);
    leads_to(RpgmBkptSl[offset], offset, RpgmBkptSl3);
  }
  // There is one slope cell more than there are visible rows. It lies below the last of them, so
  // it leads to that row's slope above.
  leads_to(RpgmBkptSl.back(), kVisibleRows - 1, RpgmBkptSl4);
  RpgmBkptVsb.SetSteps(1, kVisibleRows);
  RpgmBkptVsb.OnChange = [this] {
    // A refresh sets the scroll bar's value itself. Without this test, that could select a row and
    // start another refresh.
    if (!Refreshing()) SelectRow(RpgmBkptVsb.Value());
  };

  RpgmBkptAdd.OnClick = [this] {
    SelectRow(LastRow());
    RpgmBkptFq3.SetFocus();
  };
  RpgmBkptIns.OnClick = [this] {
    Apply(InsertPoint(BkptTbl, active_row_, PgmParm.resolution));
    RpgmBkptFq3.SetFocus();
  };
  RpgmBkptDel.OnClick = [this] {
    DeletePoint(BkptTbl, active_row_);
    // Deleting row 5 of 5 leaves 4 points, so row 4 becomes active. With no points left, `min`
    // gives 0 and `max` lifts it to row 1.
    active_row_ = std::max(1, std::min(active_row_, PointCount()));
    Edited();
    RpgmBkptFq3.SetFocus();
  };
  RpgmBkptClr.OnClick = [this] { RpgmBkptClr_Click(); };

  for (const Resolution resolution : kResolutions)
    RpgmResolution.AddItem(ResolutionText(resolution));
  RpgmResolution.OnClick = [this] {
    const Resolution wanted = kResolutions[RpgmResolution.ListIndex()];
    const Refusal refusal = CheckResolution(BkptTbl, wanted);
    // A refused choice leaves `PgmParm` alone, and `ShowBreakPoints` takes the text it displays
    // from there.
    if (!refusal) PgmParm.resolution = wanted;
    Apply(refusal);
  };
}

// A profile is typed as frequency, Enter, level, Enter, and so on.
void RpgmForm::ConnectBreakPointKeys() {
  for (forms::Entry* box : row_boxes_) {
    box->OnGotFocus = [box] { box->SelectAll(); };
    box->OnKeyDown = [this, box](forms::Key& key, forms::Modifiers) {
      // Cleared at each key, so that `OnEnter` sees only a refusal which that key press caused.
      entry_refused_ = false;
      if (key != forms::Key::kUp && key != forms::Key::kDown) return;
      SelectRow(active_row_ + (key == forms::Key::kUp ? -1 : 1));
      key = forms::Key::kNone;
      // The slope boxes are hidden on rows where they do not apply, and a hidden box cannot keep
      // the focus. The frequency box is shown on every row.
      if (!box->Visible()) RpgmBkptFq3.SetFocus();
    };
  }
  RpgmBkptFq3.OnEnter = [this] {
    // On the free row the point exists only once a frequency has been accepted. Until then there
    // is no level to go on to.
    if (!entry_refused_ && active_row_ <= PointCount()) RpgmBkptG23.SetFocus();
  };
  RpgmBkptG23.OnEnter = [this] {
    if (entry_refused_) return;
    SelectRow(active_row_ + 1);
    RpgmBkptFq3.SetFocus();
  };
}

void RpgmForm::SelectRow(int row) {
  // The boxes keep the focus as they move, so what was typed has not been taken yet.
  for (auto* box : row_boxes_) box->Commit();
  // The row may change only after the commits, whose handlers write to `active_row_`.
  active_row_ = row;
  Refresh();
  for (auto* box : row_boxes_) box->SelectAll();
}

void RpgmForm::Apply(const Refusal& refusal) {
  if (refusal) HelpMsgBox(kBreakPointTopic, *refusal);
  entry_refused_ = refusal.has_value();
  Edited();
}

void RpgmForm::RpgmBkptClr_Click() {
  if (HelpMsgBox(kBreakPointTopic, "Delete all break points?", forms::Buttons::kOkCancel) ==
      forms::Answer::kOk) {
    BkptTbl = {};
    Edited();
  }
  RpgmBkptFq3.SetFocus();
}

void RpgmForm::ShowBreakPoints() {
  active_row_ = std::clamp(active_row_, 1, LastRow());
  // Keeps the window from running past the last row: with 12 rows and 10 visible, the top is at
  // most 3. The next line then scrolls just far enough to show the active row, so going up to row
  // 2 makes the top 2. It cannot undo this limit, since `active_row_` is at most `LastRow()`.
  top_row_ = std::min(top_row_, std::max(1, LastRow() - kVisibleRows + 1));
  top_row_ = std::clamp(top_row_, active_row_ - kVisibleRows + 1, active_row_);
  RpgmBkptVsb.SetRange(1, LastRow());
  RpgmBkptVsb.SetValue(active_row_);
  // The rows come first, because `ShowActiveRow` copies its texts from their cells.
  ShowRows();
  ShowActiveRow();

  const bool allowed = AcsOk[AcsItem::kBreakPoints];
  const bool on_point = active_row_ <= PointCount();
  const bool has_room = PointCount() < kMaxBreakPoints;
  RpgmBkptAdd.SetEnabled(allowed && has_room);
  RpgmBkptIns.SetEnabled(allowed && has_room && on_point);
  RpgmBkptDel.SetEnabled(allowed && on_point);
  RpgmBkptClr.SetEnabled(allowed && PointCount() > 0);
  RpgmResolution.SetText(ResolutionText(PgmParm.resolution));
  RpgmResolution.SetEnabled(allowed);
  RpgmGrms.SetCaption(DmdGrmsTxt);
}

void RpgmForm::ShowRows() {
  // Goes one step past the visible rows for the extra slope cell. The `break` keeps the other
  // columns, which have no such cell, within bounds.
  for (int offset = 0; offset <= kVisibleRows; ++offset) {
    const int row = top_row_ + offset;
    const BreakPoint& point = BkptTbl[row];
    const bool defined = row <= PointCount();
    RpgmBkptSl[offset].SetCaption(defined ? SlopeText(point.slope) : "");
    if (offset == kVisibleRows) break;
    RpgmBkptNo[offset].SetCaption(row <= LastRow() ? text::Plain(row) : "");
    RpgmBkptNo[offset].SetForeColor(row == active_row_ ? forms::kWhite : style::kNoteGrey);
    RpgmBkptNo[offset].SetBackColor(row == active_row_ ? style::kTitleBlue : forms::kTransparent);
    RpgmBkptFq[offset].SetCaption(defined ? text::Plain(point.frequency) : "");
    RpgmBkptG2[offset].SetCaption(defined ? LevelText(point.level) : "");
  }
}

void RpgmForm::ShowActiveRow() {
  const auto cover = [](Checked<forms::TextBox>& box, const forms::Label& cell, bool applies) {
    box.SetBounds(cell.Bounds());
    box.Display(cell.Caption());
    box.SetVisible(applies);
    box.SetEnabled(AcsOk[AcsItem::kBreakPoints]);
  };
  const int offset = active_row_ - top_row_;
  cover(RpgmBkptFq3, RpgmBkptFq[offset], true);
  cover(RpgmBkptG23, RpgmBkptG2[offset], true);
  // Of 4 points, row 4 offers only the slope below it, and the free row 5 offers neither. The
  // slope above is the next row's slope cell, so it needs a point there.
  cover(RpgmBkptSl3, RpgmBkptSl[offset], active_row_ <= PointCount());
  cover(RpgmBkptSl4, RpgmBkptSl[offset + 1], active_row_ < PointCount());
}

}  // namespace quorvel
