/*
 * Turns typing, the Enter key, marker clicks and the row buttons into changes of rows_. Typing
 * merely notes which cell was touched; CommitCell later reads that cell, enters its value and
 * reports the corrections. It runs on Enter, when the cell loses focus, and before navigation that
 * would redraw the grid. Markers and row buttons change the rows at once, then call Edited and let
 * GoTo select a row and redraw.
 */
#include <utility>

#include "operator/common/messages.h"
#include "operator/sine/program/help_topics.h"
#include "operator/sine/program/spgm_form.h"

namespace quorvel {

void SpgmForm::ConnectGrid() {
  for (Column& column : columns_) {
    for (int line = 0; line < kGridLines; ++line) ConnectCell(column, line);
    for (int line = 0; line < kGridLines - 1; ++line) {
      forms::Button& marker = column.markers[line];
      marker.OnClick = [this, &column, line] { Marker_Click(column, line); };
      marker.OnGotFocus = marker.OnLostFocus = [this] { SBkptGridColor(); };
    }
  }
  ConnectRowButtons();
}

// The handlers keep references to the column and its cell, so the elements of columns_ must not
// move after this has run.
void SpgmForm::ConnectCell(Column& column, int line) {
  forms::TextBox& cell = column.cells[line];
  const auto mark_edited = [this, &column, &cell, line] {
    // Text written by SBkptGridFill is not an edit, and a locked cell can receive keys without
    // accepting them.
    if (filling_ || cell.Locked()) return;
    CellEdited = &column;
    edited_line_ = line;
  };
  cell.OnGotFocus = [this, &column, line] { GoTo(RowAt(line), column); };
  cell.OnLostFocus = [this] { CommitCell(Ending::kLeaving); };
  cell.OnChange = mark_edited;
  cell.OnKeyPress = [this, &column, mark_edited](char32_t& character) {
    if (character == forms::kEnterCharacter) {
      // Clearing the character keeps the text box from handling Enter itself.
      character = forms::kNoCharacter;
      Cell_Enter(column);
    } else if (character >= U' ') {
      // Marked here as well as in OnChange, so that retyping the value already shown still counts
      // as an entry.
      mark_edited();
    }
  };
}

// Enter walks along the row and then on to the first column of the next one. From a row that is
// still unfinished, or from the last row, it returns to the first column of the same row.
void SpgmForm::Cell_Enter(Column& column) {
  CommitCell(Ending::kEnter);
  const int row = rows_.ActiveRow();
  if (Column* next = Beside(column, forms::Key::kRight)) return GoTo(row, *next);

  const bool goes_on = rows_.PointIn(row) && row < rows_.LastRow();
  if (goes_on && row >= RowAt(kWorkingLine)) ScrollTo(top_row_ + 1);
  GoTo(goes_on ? row + 1 : row, columns_.front());
}

void SpgmForm::CommitCell(Ending ending) {
  // The pending edit is cleared before anything else happens. A message box from Report may take
  // the focus and bring CommitCell in again through OnLostFocus; that second call finds nothing to
  // do.
  const Column* column = std::exchange(CellEdited, nullptr);
  if (!column) return;
  // Enter is given no row, so the selection must still be on the edited row. Commit before
  // selecting another one.
  Report(rows_.Enter(column->quantity, column->cells[edited_line_].Text(), Vsys.units), ending);
  // Selecting the same row again brings SinBkptSel up to date, as the entry may have changed the
  // row's place in the table.
  SelectRow(rows_.ActiveRow());
  Edited();
}

void SpgmForm::Marker_Click(Column& column, int line) {
  // A marker is also shown between equal values, where there may be nothing to copy.
  if (!rows_.CanCopy(RowAt(line), column.quantity)) return;
  Report(rows_.Copy(RowAt(line), column.quantity), Ending::kLeaving);
  Edited();
  const int row = rows_.ActiveRow();
  // When the copy completes a point on the bottom line, the selection moves on by one, and GoTo
  // scrolls the next row into view.
  const bool filled_the_grid = row == RowAt(kGridLines - 1) && rows_.PointIn(row);
  GoTo(filled_the_grid ? row + 1 : row, column);
}

void SpgmForm::Report(const Corrections& corrections, Ending ending) {
  const bool entered = ending == Ending::kEnter;
  const std::string use_delete = "Use 'Delete' if you want to eliminate a break point";
  const auto modified = [](int message, const std::string& frequency) {
    HelpMsgBox(message, "This entry requires a frequency " + frequency + ", value will be modified",
               forms::Buttons::kOkCancel);
  };
  for (const Correction correction : corrections) {
    switch (correction) {
      case Correction::kAccelerationRaised:
        HelpMsgBox(kAccelerationMessage, "Acceleration must be greator than .001, " + use_delete);
        break;
      case Correction::kTypedOutOfOrder:
        forms::MsgBox(
            {entered
                 ? "Frequency must be above the lower and below the higher breakpoint"
                 : "Frequency must be above the next lower and below the next higher breakpoint"});
        break;
      case Correction::kTypedOutOfRange:
        HelpMsgBox(kFrequencyRangeMessage,
                   "Frequency must be between 2 and 10000 Hz" + (entered ? "" : ". " + use_delete));
        break;
      case Correction::kComputedTooHigh:
        modified(kFrequencyRangeMessage, "higher than 10,000 Hz");
        break;
      case Correction::kComputedTooLow:
        modified(kFrequencyRangeMessage, "lower than 2.0 Hz");
        break;
      case Correction::kComputedOutOfOrder:
        modified(kFrequencyOrderMessage, "lower than the preceeding breakpoint");
        break;
      case Correction::kNotCalculable: forms::MsgBox({"Calculation error"}); break;
    }
  }
}

void SpgmForm::ConnectRowButtons() {
  const auto connect = [this](forms::Button& button, std::function<void()> operation) {
    button.OnClick = [this, operation = std::move(operation)] {
      operation();
      Edited();
      GoTo(rows_.ActiveRow(), columns_.front());
    };
  };
  connect(SpgmBkptIns, [this] { rows_.Insert(); });
  connect(SpgmBkptDel, [this] { rows_.Delete(); });
  connect(SpgmBkptAdd, [this] {
    // Unfinished rows are dropped first, so that LastRow is taken from what remains.
    rows_.DropUnfinished();
    SelectRow(rows_.LastRow());
    // Puts the row on the working line: with kWorkingLine at 6, row 9 gives a window starting at
    // row 3. Rows up to 7 are shown from the top of the table.
    ScrollTo(rows_.ActiveRow() > kWorkingLine + 1 ? rows_.ActiveRow() - kWorkingLine : 0);
  });
  connect(SpgmBkptClr, [this] {
    const forms::Message question{.text = "Delete all current Break Points?",
                                  .title = " ",  // An empty one would show the program's name.
                                  .buttons = forms::Buttons::kOkCancel};
    if (forms::MsgBox(question) == forms::Answer::kOk) rows_.Clear();
  });
}

}  // namespace quorvel
