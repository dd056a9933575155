#pragma once

#include <array>
#include <optional>
#include <string>

#include "operator/common/panels/checked_entry.h"
#include "operator/common/panels/force_limit_entry.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/panels/time_entry.h"
#include "operator/common/panels/vsys_panel.h"
#include "operator/common/test_state.h"
#include "operator/editor/profile_editor.h"
#include "operator/sine/program/profile_rows.h"
#include "operator/sine/program/sweep_rate.h"

namespace quorvel {

/// The sine test program editor.
class SpgmForm : public ProfileEditor {
 public:
  /// For the main menu's Sine entry.
  static void Open(RunScreenLink run_screen);

  SpgmForm();

  /// Test's checks and corrections, for a program that the run screen has read. When it cannot be
  /// run, the answer is false and the caller must say so and put another in its place.
  bool AcceptRecalledProgram();

 private:
  static SineProfile Profile() { return WholePoints(BkptTbl); }

  // layout.cpp
  void PlaceGrid();
  void PlaceControl();
  void PlaceSweep();
  void PlaceSchedule();

  // spgm_form.cpp
  void Activate() override;
  void ShowProgram() override;
  void ProgramLoaded() override;
  bool PrepareRun() override;
  bool InputOverloaded(int channel) const override;
  void SettleProgram();
  bool CheckProfile();
  static void LimitSweep();

  VsysPanel shaker_panel_{TestKind::kSine};
  GraphRegistration graph_{kSineProgramGraph, {.picture = &GphBak}};

  // grid_editing.cpp. A line is a place in the grid, and a row is what has been scrolled there.
  static constexpr int kGridLines = 11;
  /// The line in which the operator works while a long profile scrolls past.
  static constexpr int kWorkingLine = 8;
  struct Column {
    BkptQty quantity;
    std::array<forms::TextBox, kGridLines> cells;
    /// Each lies between its line and the next, and holds the quantity constant there.
    std::array<forms::Button, kGridLines - 1> markers;
    forms::Label unit;
  };
  enum class Ending { kEnter, kLeaving };

  void ConnectGrid();
  void ConnectCell(Column& column, int line);
  void ConnectRowButtons();
  void Cell_Enter(Column& column);
  void Marker_Click(Column& column, int line);
  void CommitCell(Ending ending);
  static void Report(const Corrections& corrections, Ending ending);

  ProfileRows rows_{BkptTbl};
  /// The column whose cell in the active row holds a text of the operator's.
  Column* CellEdited = nullptr;
  int edited_line_ = 0;

  Panel grid_panel_;
  std::array<forms::Label, kGridLines> SBpt;
  std::array<Column, 4> columns_{{{BkptQty::kAcceleration},
                                  {BkptQty::kVelocity},
                                  {BkptQty::kDisplacement},
                                  {BkptQty::kFrequency}}};
  forms::ScrollBar SScroll;
  forms::Button SpgmBkptDel, SpgmBkptIns, SpgmBkptAdd, SpgmBkptClr;

  // grid_navigation.cpp
  void ConnectNavigation();
  void Cell_KeyDown(Column& column, int line, forms::Key& key);
  void Marker_KeyDown(Column& column, int line, forms::Key& key);
  void SScroll_Change();
  void GraphPressed(forms::Point at) override;
  Column* Beside(Column& column, forms::Key arrow);
  void SelectRow(int row);
  void GoTo(int row, Column& column);
  void ScrollTo(int row);
  int RowAt(int line) const { return top_row_ + line; }

  int top_row_ = 0;

  // grid_display.cpp
  void SBkptGridFill();
  void SBkptGridColor();
  void ShowMarker(Column& column, int line, forms::Color when_constant);
  std::optional<forms::Color> DefiningColor(BkptQty quantity) const;

  /// The texts that change are not the operator's.
  bool filling_ = false;

  // control_panel.cpp
  static double sForceNeeded();
  void ConnectControl();
  void SCtlPanelShow();
  void ShowControlModes();
  void ShowForceControl();
  /// Force control protects the test item, so it never ends here without a message.
  void SettleForce();
  static void EnterResonanceQ(double wanted);

  Panel control_panel_;
  SensitivityEntry SpgmCh1Sen{1}, SpgmCh2Sen{2};
  forms::Label ForceUnitsLabel, SpgmScdPtLvlLbl, force_mode_, detection_q_label_, sForceLabel;
  std::array<forms::Label, 2> ResDwellLbl;
  forms::DropList SpgmCtlTrpSen;
  std::array<forms::OptionButton, 5> SpgmCtlBut;
  Checked<forms::ComboBox> SpgmCtlResQ;
  forms::Frame ForceFrame;
  forms::OptionButton Acceleration, Force;
  ForceLimitEntry sForceText{Program.sine_force, 1, sForceNeeded};
  bool force_limit_seen_ = false;

  // sweep_panel.cpp
  void ConnectSweep();
  void SSwpPanelShow();
  static void EnterResonanceDwell(double wanted);
  static void Report(std::optional<RateFault> fault);

  Panel sweep_panel_;
  Checked<forms::ComboBox> SpgmSwpMode, SpgmSwpRate, SpgmSwpResDTime;
  forms::Label SpgmSwpRateLbl;
  std::array<forms::Label, 2> SpgmSwpResDLbl;
  forms::Button SpgmSwpRateUnits;

  // schedule_panel.cpp
  void ConnectSchedule();
  void SScdPanelShow();
  void ShowClock();
  static void SyncScheduledTest();
  static void EnterSweepCycles(double wanted);

  Panel schedule_panel_;
  std::array<forms::OptionButton, 2> SpgmRunScdBut;
  std::array<forms::CheckBox, 2> ScheduledTest, ResetCheckBox;
  forms::Label SpgmScdTrtLbl, SpgmScdSwLbl, SpgmClock;
  TimeEntry SpgmScdTrT{PgmParm.run_time, std::chrono::seconds(1), TimeEntry::Faulty::kIsCorrected};
  Checked<forms::TextBox> SpgmScdSwCyc;
  forms::Timer SpgmClockTimer{*this, std::chrono::seconds(1)};
};

}  // namespace quorvel
