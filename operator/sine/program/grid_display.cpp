/*
 * Shows a window of kGridLines rows, starting at top_row_, out of the rows held in rows_.
 * SBkptGridFill writes texts, locks, units and the scroll bar and finishes with SBkptGridColor,
 * which can also run alone when just the colours have to follow, as when a marker gains focus.
 * Green marks the quantity of the active point that was entered last and yellow the one before it;
 * the pink of a nearby limit takes precedence over both.
 */
#include <algorithm>
#include <cstdlib>

#include "operator/sine/program/limit_check.h"
#include "operator/sine/program/spgm_form.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

constexpr forms::Color kOlderYellow = forms::Rgb(253, 255, 225);
constexpr forms::Color kNewestGreen = forms::Rgb(219, 255, 221);
constexpr forms::Color kFocusViolet = forms::Bgr(0xFA98A2);

const char* UnitOf(BkptQty quantity, Units units) {
  const bool metric = units == Units::kMetric;
  switch (quantity) {
    case BkptQty::kAcceleration: return "(g's pk)";
    case BkptQty::kVelocity: return metric ? "(mps pk)" : "(ips pk)";
    case BkptQty::kDisplacement: return metric ? "(mm p-p)" : "(in p-p)";
    default: return "(Hz)";
  }
}

/// Velocity and displacement are derived, so they count as equal when they look it.
bool SameValue(const ProfileRows& rows, int row, int other, BkptQty quantity) {
  const std::string text = rows.Text(row, quantity, Vsys.units);
  if (text.empty() || text != rows.Text(other, quantity, Vsys.units)) return false;
  // Frequency and acceleration are stored, so equal text is not enough for them: 100.01 and 100.04
  // Hz both show as 100.0 but are different values. A row that has no point yet is judged by its
  // text alone.
  const bool stored = quantity == BkptQty::kAcceleration || quantity == BkptQty::kFrequency;
  const BreakPoint* point = rows.PointIn(row);
  const BreakPoint* other_point = rows.PointIn(other);
  return !stored || !point || !other_point ||
         ValueOf(*point, quantity) == ValueOf(*other_point, quantity);
}

}  // namespace

void SpgmForm::SBkptGridFill() {
  const bool allowed = AcsOk[AcsItem::kBreakPoints];
  // Setting the texts and the scroll value below can raise change events. While this flag is set,
  // the handlers take them neither for typing nor for scrolling.
  filling_ = true;
  // A pending edit is dropped here, because its text is about to be overwritten. Callers that want
  // to keep it must call CommitCell first.
  CellEdited = nullptr;
  // The maximum has to be set before ScrollTo, which clamps against it. A program with more than
  // kMostPoints points can still be scrolled to its end.
  SScroll.SetMax(std::max(rows_.PointCount(), ProfileRows::kMostPoints) - kGridLines);
  ScrollTo(top_row_);
  SScroll.SetValue(top_row_);

  // Tab passes through the active row only, and so leaves the grid again.
  const int tab_line = std::clamp(rows_.ActiveRow() - top_row_, 0, kGridLines - 1);
  for (int line = 0; line < kGridLines; ++line) {
    const bool active = RowAt(line) == rows_.ActiveRow();
    SBpt[line].SetCaption(text::Format(RowAt(line) + 1, "\\##"));
    SBpt[line].SetForeColor(active ? forms::kWhite : style::kNoteGrey);
    SBpt[line].SetBackColor(active ? style::kTitleBlue : forms::kTransparent);
    for (Column& column : columns_) {
      forms::TextBox& cell = column.cells[line];
      cell.SetText(rows_.Text(RowAt(line), column.quantity, Vsys.units));
      // Locked() equal to allowed means the lock is the wrong way round; a cell that is already
      // right is left alone.
      if (cell.Locked() == allowed) cell.SetLocked(!allowed);
      cell.SetTabStop(line == tab_line);
    }
  }
  filling_ = false;

  for (Column& column : columns_) column.unit.SetCaption(UnitOf(column.quantity, Vsys.units));
  for (forms::Button* button : {&SpgmBkptAdd, &SpgmBkptIns, &SpgmBkptDel, &SpgmBkptClr}) {
    button->SetEnabled(allowed);
  }
  SBkptGridColor();
}

void SpgmForm::SBkptGridColor() {
  for (Column& column : columns_) {
    const std::optional<forms::Color> defining = DefiningColor(column.quantity);
    const int active = rows_.ActiveRow();
    // The mark of the active point runs on to a neighbour that shares the value.
    const auto marked = [&](int row) {
      // The mark reaches one row up and one row down, no further. If row 5 is active and rows 4 to
      // 7 all hold 2 g, rows 4 to 6 are marked and row 7 stays white.
      return defining && (row == active || (std::abs(row - active) == 1 &&
                                            SameValue(rows_, active, row, column.quantity)));
    };
    for (int line = 0; line < kGridLines; ++line) {
      const int row = RowAt(line);
      const BreakPoint* point = rows_.PointIn(row);
      const bool near_limit = point && NearALimit(*point, column.quantity, Program);
      column.cells[line].SetBackColor(near_limit    ? kOverloadPink
                                      : marked(row) ? *defining
                                                    : forms::kWhite);
      // Markers sit between two lines, so the last line has none.
      if (line == kGridLines - 1) continue;
      ShowMarker(column, line, marked(row) && marked(row + 1) ? *defining : forms::kWhite);
    }
  }
}

std::optional<forms::Color> SpgmForm::DefiningColor(BkptQty quantity) const {
  const BreakPoint* point = rows_.PointIn(rows_.ActiveRow());
  // A row without a point has no pair code yet, so a quantity that already has text there counts
  // as the newest.
  const bool newest = point ? BkptCodeLow(*point) == quantity
                            : !rows_.Text(rows_.ActiveRow(), quantity, Vsys.units).empty();
  if (newest) return kNewestGreen;
  return point && BkptCodeHigh(*point) == quantity ? std::optional(kOlderYellow) : std::nullopt;
}

// A marker appears for two reasons: the rows above and below it show the same value, or the value
// can be copied across. Without access rights it stays visible but disabled, and Focus then skips
// it.
void SpgmForm::ShowMarker(Column& column, int line, forms::Color when_constant) {
  const std::string upper = rows_.Text(RowAt(line), column.quantity, Vsys.units);
  const bool constant =
      !upper.empty() && upper == rows_.Text(RowAt(line + 1), column.quantity, Vsys.units);
  forms::Button& marker = column.markers[line];
  marker.SetVisible(constant || rows_.CanCopy(RowAt(line), column.quantity));
  marker.SetEnabled(AcsOk[AcsItem::kBreakPoints]);
  marker.SetBackColor(marker.HasFocus() ? kFocusViolet
                      : constant        ? when_constant
                                        : style::kButtonGrey);
}

}  // namespace quorvel
