#pragma once

#include <optional>
#include <string>

#include "operator/sine/program/break_point.h"

namespace quorvel {

/// The rows that the operator sees and edits: the points of a table and one open row, which follows
/// them or has been inserted among them. The open row enters the table only when its second
/// quantity is given, so the table never holds half a point.
class ProfileRows {
 public:
  /// A file may bring one more.
  static constexpr int kMostPoints = 50;

  explicit ProfileRows(BreakPointTable& table) : table_(table) {}

  int PointCount() const { return static_cast<int>(WholePoints(table_).size()); }
  /// The last that can be selected.
  int LastRow() const;
  int ActiveRow() const { return active_; }

  /// Nothing for the open row and those after the last.
  std::optional<int> TableRow(int row) const;
  const BreakPoint* PointIn(int row) const;
  /// Empty where the row has no such value.
  std::string Text(int row, BkptQty quantity, Units units) const;

  /// Leaving an inserted row removes it, so the row that becomes active may have another number.
  void Select(int row);
  /// Forgets the open row. Also for a table that has been replaced: closes its gaps.
  void DropUnfinished();

  /// Into the active row. The text that the cell shows stands for the exact value behind it. An
  /// empty text changes no point, and withdraws the quantity from the open row.
  Corrections Enter(BkptQty quantity, const std::string& typed, Units units);

  /// Whether the quantity can be held constant from `row` to the next: one of them is a point, and
  /// the other is the open row and lacks it.
  bool CanCopy(int row, BkptQty quantity) const;
  /// Copies its exact value into the open row, which becomes active. Needs CanCopy.
  Corrections Copy(int row, BkptQty quantity);

  /// Opens a row above the active point, unless the table is full.
  void Insert();
  void Delete();
  void Clear();

 private:
  bool RowInserted() const { return inserted_.has_value(); }
  int OpenRow() const { return inserted_.value_or(PointCount()); }
  std::optional<double> Value(int row, BkptQty quantity) const;
  Neighbours NeighboursOf(int row) const;
  void Change(BreakPoint& point, Given given, Corrections& corrections);
  void Fill(Given given, Corrections& corrections);

  BreakPointTable& table_;
  int active_ = 0;
  std::optional<int> inserted_;
  /// What the open row holds so far, and whether Copy put it there.
  std::optional<Given> first_;
  bool first_is_copy_ = false;
};

}  // namespace quorvel
