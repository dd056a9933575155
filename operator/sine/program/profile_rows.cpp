/*
 * Maps the rows on the screen to the slots of the break point table and carries out the edits on
 * them. Finished points live in the table, while the open row lives in first_ until Fill can
 * compute a whole point from two quantities. Enter and Copy both end in Fill for the open row, and
 * DropUnfinished is the common step that closes gaps and brings active_ back into range.
 */
#include "operator/sine/program/profile_rows.h"

#include <algorithm>

#include "platform/text/strings.h"

namespace quorvel {

// With 49 points the last row is 49, the open one. With 50 there is no open row to reach, and the
// last is again 49, now a point.
int ProfileRows::LastRow() const {
  const int points = PointCount();
  return points < kMostPoints ? points : points - 1;
}

// With a row inserted at 3, row 2 is slot 2, row 3 has no slot and row 4 is slot 3.
std::optional<int> ProfileRows::TableRow(int row) const {
  if (row < 0 || row == OpenRow() || row > LastRow()) return std::nullopt;
  return row > OpenRow() ? row - 1 : row;
}

const BreakPoint* ProfileRows::PointIn(int row) const {
  const std::optional<int> table_row = TableRow(row);
  return table_row ? &table_[*table_row] : nullptr;
}

std::optional<double> ProfileRows::Value(int row, BkptQty quantity) const {
  if (const BreakPoint* point = PointIn(row)) return ValueOf(*point, quantity);
  if (row == OpenRow() && first_ && first_->quantity == quantity) return first_->value;
  return std::nullopt;
}

std::string ProfileRows::Text(int row, BkptQty quantity, Units units) const {
  const std::optional<double> value = Value(row, quantity);
  return value ? CellText({quantity, *value}, units) : "";
}

Neighbours ProfileRows::NeighboursOf(int row) const {
  const BreakPoint* below = PointIn(row - 1);
  const BreakPoint* above = PointIn(row + 1);
  // A frequency of 0 stands for no neighbour on that side.
  return {below ? below->frequency : 0, above ? above->frequency : 0};
}

void ProfileRows::Select(int row) {
  if (RowInserted() && row != OpenRow()) {
    // Must come before DropUnfinished, which forgets where the open row was. With a row inserted
    // at 3, a choice of row 5 becomes 4, the same point after the removal.
    if (row > OpenRow()) --row;
    DropUnfinished();
  }
  active_ = std::clamp(row, 0, LastRow());
  if (active_ != OpenRow()) first_is_copy_ = false;
}

void ProfileRows::DropUnfinished() {
  inserted_.reset();
  first_.reset();
  first_is_copy_ = false;
  // remove_if moves the whole points to the front in their order and returns the leftover tail.
  // Without blanking that tail, stale points could be counted again.
  std::ranges::fill(std::ranges::remove_if(table_, Unfinished), BreakPoint{});
  active_ = std::min(active_, LastRow());
}

Corrections ProfileRows::Enter(BkptQty quantity, const std::string& typed, Units units) {
  const std::optional<int> table_row = TableRow(active_);
  if (text::Trim(typed).empty()) {
    if (!table_row && Value(active_, quantity)) first_.reset();
    return {};
  }

  Corrections corrections;
  const bool as_shown = typed == Text(active_, quantity, units);
  // Typing the shown text again must not replace the exact value by its rounded form, so only the
  // code that records the point's defining quantities changes.
  if (as_shown && table_row) {
    BreakPoint& point = table_[*table_row];
    SetBkptCode(point, KeptQuantity(point, quantity), quantity);
  } else if (!as_shown) {
    const Given given = CheckedEntry({quantity, CellValue(quantity, typed, units)},
                                     NeighboursOf(active_), corrections);
    if (table_row) {
      Change(table_[*table_row], given, corrections);
    } else {
      first_is_copy_ = false;
      Fill(given, corrections);
    }
  }
  return corrections;
}

void ProfileRows::Change(BreakPoint& point, Given given, Corrections& corrections) {
  const BkptQty kept = KeptQuantity(point, given.quantity);
  // Recomputes the point from the entry and the one quantity that is kept. Without a result the
  // point stays as it was.
  point = SBkptRowCalc({kept, ValueOf(point, kept)}, given, NeighboursOf(active_), corrections)
              .value_or(point);
}

void ProfileRows::Fill(Given given, Corrections& corrections) {
  if (!first_ || first_->quantity == given.quantity) {
    first_ = given;
    return;
  }
  const auto point = SBkptRowCalc(*first_, given, NeighboursOf(active_), corrections);
  if (!point) {
    if (first_->value <= 0) first_ = given;  // The operator keeps the one that was not at fault.
    return;
  }
  // active_ is the open row here, so it is also the slot for the new point. The shift pushes out
  // the last slot, which is why no row may be opened in a full table.
  std::shift_right(table_.begin() + active_, table_.end(), 1);
  table_[active_] = *point;
  DropUnfinished();
}

bool ProfileRows::CanCopy(int row, BkptQty quantity) const {
  const int open = OpenRow();
  if (open > LastRow() || Value(open, quantity)) return false;
  // With a row inserted at 3, row 2 can be copied down into it, and the marker of row 3 copies row
  // 4 up. A row at the end can only be filled from above.
  return open == row + 1 || (open == row && RowInserted());
}

Corrections ProfileRows::Copy(int row, BkptQty quantity) {
  active_ = OpenRow();
  const bool downward = active_ > row;
  // Two quantities of the point above would only repeat it: the second replaces the first.
  if (downward && first_is_copy_) first_.reset();

  Corrections corrections;
  Fill({quantity, ValueOf(*PointIn(downward ? row : row + 1), quantity)}, corrections);
  // False again if Fill has completed the point, as first_ is then empty.
  first_is_copy_ = first_ && first_->quantity == quantity;
  return corrections;
}

void ProfileRows::Insert() {
  if (!PointIn(active_) || PointCount() >= kMostPoints) return;
  // Clears any half-typed quantity first, or it would turn up in the new row. active_ keeps its
  // number and now means the open row; the point moves down by one.
  DropUnfinished();
  inserted_ = active_;
}

void ProfileRows::Delete() {
  // Blanks the slot and leaves closing the gap to DropUnfinished. On the open row there is no
  // slot, and only its quantity is forgotten.
  if (const std::optional<int> table_row = TableRow(active_)) table_[*table_row] = {};
  DropUnfinished();
}

void ProfileRows::Clear() {
  table_ = {};
  DropUnfinished();
}

}  // namespace quorvel
