// The break-point table, the nine rows of it that the grid shows, and its overall levels.

#include <algorithm>

#include "calculator/calculator_form.h"
#include "platform/text/numbers.h"

namespace tansolv {

void CalculatorForm::ConnectTable() {
  DelBut.OnClick = [this] { DelBut_Click(); };
  ClearBut.OnClick = [this] { ClearBut_Click(); };
  Scroll.OnChange = [this] { Scroll_Change(); };
}

// Zeroing the point makes it empty, so the sort in CalcRandom closes the gap and shows the later
// points one place earlier.
void CalculatorForm::DelBut_Click() {
  PointOf(BkFocusRow) = {};
  CalcRandom();
}

void CalculatorForm::ClearBut_Click() {
  table_ = {};
  Scroll.SetValue(1);
  CalcRandom();
}

void CalculatorForm::Scroll_Change() {
  for (int row = 0; row < kRows; ++row) ShowRow(row);
}

void CalculatorForm::ShowRow(int row) {
  B[row].SetText(text::Format(NumberOf(row), "00"));
  ShowCell(Column::kFrequency, row);
  ShowCell(Column::kDensity, row);
}

void CalculatorForm::ShowCell(Column column, int row) {
  const BreakPoint& point = PointOf(row);
  Cell(column, row)
      .SetText(column == Column::kDensity ? ShownDensity(point.BkPsd)
                                          : ShownFrequency(point.BkFreq));
}

// Rows are shown after sorting, since a point may have moved, but before flooring, which turns the
// zero densities of a table with two or more points into 1e-9. Shown the other way round, the
// cells would get the floor value instead of the zero.
void CalculatorForm::CalcRandom() {
  SortAndCompact(table_);
  Scroll_Change();
  FloorZeroDensities(table_);
  levels_ = Integrate(table_);
  ShowValue(Quantity::kAcceleration, levels_.GrmsVal);
  ShowValue(Quantity::kVelocity, levels_.RanVelVal);
  ShowValue(Quantity::kDisplacement, levels_.RanDispVal);
}

void CalculatorForm::BlankLevels() {
  for (forms::TextBox* box : {&Acceleration, &Velocity, &Displacement}) box->SetText("");
}

// Brings the first free break point into view as `BkRow`; of a full table, the last one.
void CalculatorForm::FindEnd() {
  const auto free = std::ranges::find_if_not(table_, &BreakPoint::Filled);
  const int number = std::min(static_cast<int>(free - table_.begin()) + 1, kBreakPoints);
  // With 10 filled points `number` is 11, so `position` is 11 - 8 = 3 and `BkRow` is 8; with 3
  // filled points they are 4, 1 and 3.
  const int position = std::max(number - kLastRow, 1);
  // The maximum is raised first so that the new position lies within the range.
  Scroll.SetMax(std::max(Scroll.Max(), position));
  Scroll.SetValue(position);
  BkRow = number - position;
}

}  // namespace tansolv
