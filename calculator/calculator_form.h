/*
 * Declares the window that serves sine, random and shock calculations with one set of value boxes.
 * `CalcMode` decides what those boxes mean: sine and shock work on `motion_` and the last two
 * entries, random on `table_` and `levels_`. Grid rows are only a view of the table, shifted by
 * the scroll position, so handlers go through `PointOf` to reach the stored point. The constructor
 * places the controls and connects the handlers, `Load` scales and draws, and the first `Activate`
 * enters sine mode.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "calculator/motion.h"
#include "calculator/spectrum.h"
#include "calculator/units.h"
#include "platform/forms/forms.h"

namespace tansolv {

/// The calculator's one window.
class CalculatorForm : public forms::Form {
 public:
  CalculatorForm();

 private:
  enum class Mode { kRandom, kSine, kHalfSine, kTerminalPeak };
  enum class Column { kFrequency, kDensity };

  static constexpr int kBreakPoints = 50;
  static constexpr int kRows = 9;
  static constexpr int kLastRow = kRows - 1;
  // 50 - 8 = 42: at this position row 0 shows point 42 and row 8 shows point 50.
  static constexpr int kLastScrollPosition = kBreakPoints - kLastRow;

  // layout.cpp
  void PlaceControls();
  void PlaceGrid();
  void PlaceHelpPanels();
  void OrderTabStops();
  void ScaleControls();

  // Stays 1 until ScaleControls sets it. ArrangeForMode and HelpBut_Click multiply design
  // positions and heights by it, so scaling has to come before the first mode is entered.
  float ScaleFactor = 1;

  // modes.cpp
  void Load() override;
  void Activate() override;
  void ConnectButtons();
  void SineButton_Click();
  void RandomButton_Click();
  void ShockButton_Click();
  void AccelButton_Click();
  void EnglishBut_Click();
  void MetricBut_Click();
  void HelpBut_Click();
  void EnterMode(Mode mode);
  void ArrangeForMode();
  void ShowUnits(std::string_view millimetres);
  void SwitchUnits(bool english);
  bool InShockMode() const;
  Units ShownUnits() const { return EnglishUnits ? Units::kEnglish : Units::kMetric; }

  Mode CalcMode = Mode::kSine;
  bool EnglishUnits = true;
  // Set by the first Activate, so that returning to the window later does not reset the mode and
  // the entries.
  bool started_ = false;

  forms::Picture Picture1;
  forms::Button SineButton, RandomButton, ShockButton;
  forms::Line Line1;
  forms::Button AccelButton;
  forms::Button EnglishBut, MetricBut, HelpBut;

  // value_boxes.cpp
  void ConnectValueBoxes();
  void ValueBox_KeyPress(Quantity quantity, char32_t& character);
  void ValueBox_LostFocus(Quantity quantity);
  void Frequency_KeyDown(forms::Key& key, forms::Modifiers modifiers);
  void RecordEntry(Quantity quantity);
  bool KeepsFocusAfterEntry(Quantity quantity) const;
  void CalcSine();
  void CalcShock();
  void SetEntryColors();
  void ShowValue(Quantity quantity, float value);
  void ShowMotion();
  forms::TextBox& BoxOf(Quantity quantity);

  // Switching between English and metric leaves these numbers as they are; only the boxes are
  // written again. Entering a mode zeroes them.
  Motion motion_;
  std::optional<Quantity> LastEntry;
  std::optional<Quantity> PriorEntry;  ///< Never the same as `LastEntry`.
  bool EntryChanged = false;

  forms::Label AccelLbl, VelLbl, DispLbl, FreqLbl;
  forms::TextBox Acceleration, Velocity, Displacement, Frequency;
  forms::Label AccelUnits, VelUnits, DispUnits, FreqUnits;

  // break_points.cpp
  void ConnectTable();
  void DelBut_Click();
  void ClearBut_Click();
  void Scroll_Change();
  void CalcRandom();
  void FindEnd();
  void ShowRow(int row);
  void ShowCell(Column column, int row);
  void BlankLevels();
  void ScrollBy(int rows) { Scroll.SetValue(Scroll.Value() + rows); }
  /// From 1, as the grid numbers them.
  int NumberOf(int row) const { return Scroll.Value() + row; }
  // Turns a grid row into a table index: at scroll position 3, row 0 is point 3, at index 2. The
  // index is not checked, so `row` must lead to a point from 1 to 50.
  BreakPoint& PointOf(int row) { return table_[NumberOf(row) - 1]; }
  forms::TextBox& Cell(Column column, int row) {
    return column == Column::kDensity ? A[row] : F[row];
  }

  // A point with frequency 0 counts as empty. CalcRandom keeps the used points at the front in
  // ascending frequency, so a point's index can change whenever it runs.
  std::array<BreakPoint, kBreakPoints> table_;
  // The result of the last CalcRandom, kept so that a change of units can show it again without
  // integrating.
  OverallLevels levels_;

  forms::Button DelBut, ClearBut;
  forms::Label BkptBak;
  forms::TextBox BkLbl, RfreqLbl, PSDLbl;
  std::array<forms::TextBox, kRows> B, F, A;
  forms::ScrollBar Scroll;

  // grid_entry.cpp
  void ConnectCells();
  void Cell_KeyPress(Column column, int row, char32_t& character);
  void Cell_GotFocus(Column column, int row);
  void Cell_LostFocus(Column column, int row);
  void F_KeyDown(int row, forms::Key key);
  void TabBounce_GotFocus();
  void TabDnBounce_GotFocus();
  void AdvanceFrom(int row);
  void CleanUpRow(int row, Column entered);
  bool ShowsBothAboveZero(int row) const;

  int BkRow = 0;       ///< The row that is cleaned up if it is left half filled.
  int BkFocusRow = 0;  ///< The row that "Delete Break Pt" deletes.

  /// Unseen tab stops at both ends of the grid, which scroll it and pass the focus back in.
  forms::Button TabDnBounce, TabBounce;

  // help_texts.cpp
  void LoadHelpText();

  forms::TextArea SineHelp, RanHelp;
  forms::Picture ShockHelp;
};

/// Gives `box` the focus so that typing replaces its text.
inline void SelectAndFocus(forms::TextBox& box) {
  box.SelectAll();
  box.SetFocus();
}

}  // namespace tansolv
