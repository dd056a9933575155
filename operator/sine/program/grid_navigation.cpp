/*
 * Moves selection and focus through the grid in answer to arrow keys, row captions, the scroll bar
 * and clicks on the graph. GoTo is the common route: it selects the row, scrolls it into view,
 * redraws grid and graph, and focuses the cell. Since the redraw discards a pending edit, the
 * handlers commit it first. SelectRow keeps the global SinBkptSel in step with the active row of
 * rows_.
 */
#include <algorithm>
#include <utility>

#include "operator/graphs/drawing.h"
#include "operator/sine/program/point_pick.h"
#include "operator/sine/program/spgm_form.h"

namespace quorvel {
namespace {

using forms::Key;

/// The key if it is an arrow, which then reaches nothing else.
Key TakeArrow(Key& key) {
  const bool arrow =
      key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown;
  return arrow ? std::exchange(key, Key::kNone) : Key::kNone;
}

void ShowSelection() {
  SelectGraph(kSineProgramGraph);
  SinGph();
}

// The result tells the caller whether the marker took the focus, so that it can try the next one.
bool Focus(forms::Button& marker) {
  const bool usable = marker.Visible() && marker.Enabled();
  if (usable) marker.SetFocus();
  return usable;
}

}  // namespace

void SpgmForm::ConnectNavigation() {
  for (int line = 0; line < kGridLines; ++line) {
    SBpt[line].OnClick = [this, line] {
      CommitCell(Ending::kLeaving);
      GoTo(RowAt(line), columns_.front());
    };
    for (Column& column : columns_) {
      column.cells[line].OnKeyDown = [this, &column, line](Key& key, forms::Modifiers) {
        Cell_KeyDown(column, line, key);
      };
      if (line == kGridLines - 1) continue;
      column.markers[line].OnKeyDown = [this, &column, line](Key& key, forms::Modifiers) {
        Marker_KeyDown(column, line, key);
      };
    }
  }
  // The larger step is one less than the window, which leaves one row in sight as a reference.
  SScroll.SetSteps(1, kGridLines - 1);
  SScroll.OnChange = [this] { SScroll_Change(); };
}

// The neighbour is found by pointer arithmetic, so the column must be an element of columns_
// itself, never a copy.
SpgmForm::Column* SpgmForm::Beside(Column& column, Key arrow) {
  if (arrow == Key::kLeft) return &column == &columns_.front() ? nullptr : &column - 1;
  return &column == &columns_.back() ? nullptr : &column + 1;
}

void SpgmForm::Cell_KeyDown(Column& column, int line, Key& key) {
  const Key arrow = TakeArrow(key);
  if (arrow == Key::kLeft || arrow == Key::kRight) {
    // Only the focus moves here; the cells' own focus handlers commit the edit and call GoTo.
    if (Column* beside = Beside(column, arrow)) beside->cells[line].SetFocus();
  } else if (arrow != Key::kNone) {
    CommitCell(Ending::kLeaving);
    const int next = arrow == Key::kUp ? line - 1 : line + 1;
    const bool in_grid = next >= 0 && next < kGridLines;
    if (in_grid && Focus(column.markers[std::min(line, next)])) return;
    // Moving off the bottom line is allowed, and GoTo then scrolls; above row 0 there is nothing
    // to go to.
    if (RowAt(next) >= 0) GoTo(RowAt(next), column);
  }
}

void SpgmForm::Marker_KeyDown(Column& column, int line, Key& key) {
  const Key arrow = TakeArrow(key);
  if (arrow == Key::kLeft || arrow == Key::kRight) {
    Column* beside = Beside(column, arrow);
    while (beside && !Focus(beside->markers[line])) beside = Beside(*beside, arrow);
  } else if (arrow != Key::kNone) {
    GoTo(RowAt(arrow == Key::kUp ? line : line + 1), column);
  }
}

void SpgmForm::SelectRow(int row) {
  rows_.Select(row);
  // The active row is read back from rows_ rather than taken from the argument. A row that is not
  // in the table selects no point on the graph.
  SinBkptSel = rows_.TableRow(rows_.ActiveRow()).value_or(kNoBreakPointSelected);
}

void SpgmForm::ScrollTo(int row) { top_row_ = std::clamp(row, 0, SScroll.Max()); }

void SpgmForm::GoTo(int row, Column& column) {
  SelectRow(row);
  const int active = rows_.ActiveRow();
  // Scrolls no further than needed: with 10 lines, a window at row 0 and active row 14, the window
  // moves to row 5.
  ScrollTo(std::clamp(top_row_, active - (kGridLines - 1), active));
  SBkptGridFill();
  ShowSelection();

  forms::TextBox& cell = column.cells[active - top_row_];
  cell.SelectAll();
  // SetFocus leads back into GoTo through OnGotFocus. The test ends that recursion, as the cell
  // has the focus by then.
  if (!cell.HasFocus()) cell.SetFocus();
}

void SpgmForm::SScroll_Change() {
  if (filling_) return;
  // The wheel scrolls without taking the focus from a cell, which is about to show another row.
  const int wanted = SScroll.Value();
  SScroll.SetFocus();
  CommitCell(Ending::kLeaving);
  ScrollTo(wanted);
  // DELETE must not take a point that is out of sight.
  SelectRow(std::clamp(rows_.ActiveRow(), top_row_, RowAt(kGridLines - 1)));
  SBkptGridFill();
  ShowSelection();
}

void SpgmForm::GraphPressed(forms::Point at) {
  // The edit has to be in the profile before the click is matched against its points.
  CommitCell(Ending::kLeaving);
  const auto picked = PickPoint(at, Profile(), GphTbl[kSineProgramGraph], Vsys.units);
  if (!picked) {
    // A click beside the points clears the mark on the graph but leaves the active row of the grid
    // as it was.
    SinBkptSel = kNoBreakPointSelected;
    ShowSelection();
    return;
  }
  rows_.DropUnfinished();
  ScrollTo(picked->row - kWorkingLine);
  // The search result is dereferenced unchecked, so PickPoint must return a quantity that has a
  // column.
  GoTo(picked->row, *std::ranges::find(columns_, picked->quantity, &Column::quantity));
}

}  // namespace quorvel
