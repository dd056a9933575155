// Typing into the grid, and the way of the focus through it.

#include <algorithm>
#include <utility>

#include "calculator/calculator_form.h"
#include "platform/text/numbers.h"

namespace tansolv {
namespace {

// Reads what the cell shows at this moment, which may not be in the table yet.
double NumberIn(const forms::TextBox& cell) { return text::LeadingNumber(cell.Text()); }

}  // namespace

void CalculatorForm::ConnectCells() {
  for (int row = 0; row < kRows; ++row) {
    for (const Column column : {Column::kFrequency, Column::kDensity}) {
      forms::TextBox& cell = Cell(column, row);
      // `column` and `row` are captured by value because the handlers outlive the loop.
      cell.OnKeyPress = [=, this](char32_t& character) { Cell_KeyPress(column, row, character); };
      cell.OnGotFocus = [=, this] { Cell_GotFocus(column, row); };
      cell.OnLostFocus = [=, this] { Cell_LostFocus(column, row); };
    }
    F[row].OnKeyDown = [=, this](forms::Key key, forms::Modifiers) { F_KeyDown(row, key); };
    // Focus on a point's number selects the row for deletion, and makes it the row to watch
    // without cleaning up the one watched before.
    B[row].OnGotFocus = [=, this] { BkRow = BkFocusRow = row; };
  }
  TabBounce.OnGotFocus = [this] { TabBounce_GotFocus(); };
  TabDnBounce.OnGotFocus = [this] { TabDnBounce_GotFocus(); };
}

void CalculatorForm::Cell_KeyPress(Column column, int row, char32_t& character) {
  // Any other character makes the shown levels out of date, so they are blanked until the next
  // calculation.
  if (character != forms::kEnterCharacter) return BlankLevels();
  character = forms::kNoCharacter;
  // Stores the typed number before the focus moves, because AdvanceFrom asks the table whether the
  // point is filled.
  Cell_LostFocus(column, row);
  column == Column::kFrequency ? SelectAndFocus(A[row]) : AdvanceFrom(row);
}

// Taking one off `row` makes the step to `row + 1` below land on the last row again. From position
// 1, a filled point 9 in row 8 scrolls up to row 7, and the focus goes to row 8, now point 10. At
// point 50 nothing is left to scroll to, so the table is calculated and the focus stays in the
// last row if the row above is complete.
void CalculatorForm::AdvanceFrom(int row) {
  if (NumberOf(row) == kBreakPoints) {
    CalcRandom();
    --row;
  } else if (row == kLastRow && PointOf(row).Filled()) {
    ScrollBy(1);
    --row;
  }
  const bool complete = NumberIn(F[row]) != 0 && NumberIn(A[row]) != 0;
  SelectAndFocus(F[complete ? std::min(row + 1, kLastRow) : row]);
}

void CalculatorForm::Cell_LostFocus(Column column, int row) {
  const bool density = column == Column::kDensity;
  const auto value = density ? &BreakPoint::BkPsd : &BreakPoint::BkFreq;
  const std::string& typed = Cell(column, row).Text();
  const float entered = density ? EnteredDensity(typed) : EnteredFrequency(typed);

  BreakPoint& point = PointOf(row);
  // Point 50 has no successor, and reading one would run past the table, so an empty point stands
  // in. For row 8 the next point is below the visible grid but still in the table.
  const BreakPoint next = NumberOf(row) < kBreakPoints ? PointOf(row + 1) : BreakPoint{};
  // The Delete key changes a cell without a character that would have blanked the levels.
  const bool changed = std::exchange(point.*value, entered) != entered;
  const bool leaves_gap = entered == 0 && next.*value != 0;
  if (changed || leaves_gap) BlankLevels();
  ShowCell(column, row);

  // A level needs a stretch between two points, so a lone first point does not start a
  // calculation.
  const bool has_neighbour = NumberOf(row) > 1 || next.BkPsd > 0;
  if (point.BkFreq > 0 && point.BkPsd > 0 && has_neighbour) CalcRandom();

  // The grid scrolls only as far as the next free row.
  if (row == kLastRow && PointOf(row).Filled()) {
    Scroll.SetMax(std::min(Scroll.Value() + 1, kLastScrollPosition));
  }
}

void CalculatorForm::Cell_GotFocus(Column column, int row) {
  BkFocusRow = row;
  // Nothing is cleaned up on entering row 0, on moving within the watched row, or when that row is
  // complete.
  if (row == 0 || row == BkRow || ShowsBothAboveZero(BkRow)) {
    BkRow = row;
    return;
  }

  CleanUpRow(BkRow, column);
  if (!ShowsBothAboveZero(row)) {
    FindEnd();
    // FindEnd has already set `BkRow` to the target row, so the focus event that this raises
    // returns at the first test instead of cleaning up again.
    Cell(column, BkRow).SetFocus();
  } else if (column == Column::kDensity) {
    BkRow = row;
  }
}

// The density always goes, but the frequency goes only when the focus enters a density cell. A row
// left with 100 Hz and no density keeps its 100 Hz if the user moves to another frequency.
void CalculatorForm::CleanUpRow(int row, Column entered) {
  BreakPoint& point = PointOf(row);
  point.BkPsd = 0;
  if (entered == Column::kDensity) point.BkFreq = 0;
  ShowRow(row);
}

bool CalculatorForm::ShowsBothAboveZero(int row) const {
  return NumberIn(F[row]) > 0 && NumberIn(A[row]) > 0;
}

// Up goes up in frequency, which is down on the screen.
void CalculatorForm::F_KeyDown(int row, forms::Key key) {
  if (key == forms::Key::kUp) {
    // At the edge of the grid the focus stays in its cell and the table moves under it.
    row == kLastRow ? ScrollBy(1) : F[row + 1].SetFocus();
  } else if (key == forms::Key::kDown) {
    row == 0 ? ScrollBy(-1) : F[row - 1].SetFocus();
  }
}

// Tab from the density in row 8 lands here. After scrolling, row 8 holds the following point, so
// its frequency is the next cell in order; TabDnBounce mirrors this for Shift+Tab at row 0.
void CalculatorForm::TabBounce_GotFocus() {
  ScrollBy(1);
  SelectAndFocus(F[kLastRow]);
}

void CalculatorForm::TabDnBounce_GotFocus() {
  ScrollBy(-1);
  SelectAndFocus(A[0]);
}

}  // namespace tansolv
