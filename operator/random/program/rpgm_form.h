#pragma once

#include <array>
#include <functional>
#include <string>

#include "operator/common/access_rights.h"
#include "operator/common/panels/checked_entry.h"
#include "operator/common/panels/force_limit_entry.h"
#include "operator/common/panels/help_menu.h"
#include "operator/common/panels/program_panel.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/panels/time_entry.h"
#include "operator/common/panels/vsys_panel.h"
#include "operator/common/test_state.h"
#include "operator/graphs/zoom_tool.h"
#include "operator/random/program/profile_edits.h"
#include "operator/random/reference/settings.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// What the editor needs of the run screen.
struct RandomRunLink {
  /// After Test has handed the program over and hidden the editor.
  std::function<void()> show;
  /// When the editor is left for the main menu.
  std::function<void()> unload;
};

/// The random test program editor. Every activation shows the shared test state afresh, so the run
/// screen may change or replace the program and need only show this screen again.
class RpgmForm : public forms::Form {
 public:
  /// For the main menu's Random entry.
  static void Open(RandomRunLink run_screen);

  RpgmForm();

 private:
  /// Random vibration is sized for peaks of three sigma.
  static constexpr double kCrestFactor = 3;
  static constexpr int kVisibleRows = 9;

  // layout.cpp
  void PlaceBar();
  void PlaceBreakPoints();
  void PlaceChannels();
  void PlaceLimits();
  void PlaceSchedule();
  void PlaceShaker();

  // rpgm_form.cpp
  void Activate() override;
  void ConnectBar();
  void RpgmBkptTst_Click();
  void RpgmExitBut_Click();
  /// Settles the program, works out its reference and shows it all.
  void Refresh();
  /// Refresh, after something that the operator did.
  void Edited();
  /// Runs `edit`, then Edited, on the operator's Click but not on one that Refresh causes.
  void OnOperatorClick(forms::Control& control, std::function<void()> edit);

  RandomRunLink run_screen_;
  bool refreshing_ = false;

  forms::Button RpgmBkptTst, RpgmGphMnu, ZoomButton, DemoBut, RpgmAccesBut, RpgmHelpBut, RpgmWTH,
      RpgmExitBut;
  forms::Label RpgmBut;
  ProgramPanel program_panel_{TestKind::kRandom};

  // break_points.cpp
  void ConnectBreakPoints();
  void ConnectBreakPointKeys();
  void ShowBreakPoints();
  void ShowRows();
  void ShowActiveRow();
  void SelectRow(int row);
  void Apply(const Refusal& refusal);
  void RpgmBkptClr_Click();

  int active_row_ = 1;
  int top_row_ = 1;
  bool entry_refused_ = false;

  Panel break_point_panel_;
  std::array<forms::Label, kVisibleRows> RpgmBkptNo, RpgmBkptFq, RpgmBkptG2;
  /// Each lies between two rows, and is that of the segment which ends at the lower one.
  std::array<forms::Label, kVisibleRows + 1> RpgmBkptSl;
  /// These lie over the cells of the active row.
  Checked<forms::TextBox> RpgmBkptFq3, RpgmBkptG23, RpgmBkptSl3, RpgmBkptSl4;
  const std::array<Checked<forms::TextBox>*, 4> row_boxes_{&RpgmBkptFq3, &RpgmBkptG23, &RpgmBkptSl3,
                                                           &RpgmBkptSl4};
  forms::ScrollBar RpgmBkptVsb;
  forms::Button RpgmBkptDel, RpgmBkptIns, RpgmBkptAdd, RpgmBkptClr;
  forms::DropList RpgmResolution;
  forms::Label RpgmGrms;

  // graph.cpp
  void ConnectGraph();
  void plotit();
  static void CloseGraphPanel();

  forms::Picture RpgmGphBak;
  GraphRegistration graph_{kRandomProgramGraph, {.picture = &RpgmGphBak, .BkptVsb = &RpgmBkptVsb}};
  ZoomTool zoom_{*this, ZoomButton, {&RpgmGphBak}, std::chrono::milliseconds(1500)};

  // channels.cpp
  void ConnectChannels();
  void ShowChannels();
  bool InputOverloaded(int channel) const;
  void WarnOfInputOverload();

  bool AclOverWarned = false;

  Panel channel_panel_;
  SensitivityEntry RpgmCh1Sen{1}, RpgmCh2Sen{2};
  forms::Label RpgmCh2Unit;
  forms::CheckBox RpgmCh1Alm, RpgmCh1Abt, RpgmCh2Alm, RpgmCh2Abt, RpgmForceCtl;
  forms::OptionButton RpgmCntCh1, RpgmCntCh2, RpgmCntAvg, RpgmCntExt;
  ForceLimitEntry RpgmForceLim{Program.random_force, kCrestFactor, ForceNeeded};

  // limits.cpp
  void ConnectLimits();
  void ShowLimits();

  Panel limit_panel_;
  Checked<forms::ComboBox> RpgmCntAlDb, RpgmCntAbDb;
  forms::CheckBox RpgmCntAlHi, RpgmCntAlLo, RpgmCntAbHi, RpgmCntAbLo;
  forms::DropList RpgmCntDet;
  forms::OptionButton RpgmCntBWBut, RpgmCntOctBut;

  // schedule.cpp
  void ConnectSchedule();
  void ShowSchedule();

  Panel schedule_panel_;
  forms::Frame pretest_group_, start_group_;
  Checked<forms::ComboBox> RpgmScdPtLvl;
  forms::OptionButton RpgmScdAtoBut, RpgmScdHldBut, RpgmScdManBut, RpgmScdExtBut, RpgmScdContBut,
      RpgmScdCycBut;
  forms::CheckBox RpgmScdTstBut;
  TimeEntry RpgmScdTrT{PgmParm.run_time, kLeastRunTime, TimeEntry::Faulty::kIsRefused};
  TimeEntry RpgmScdOn{PgmParm.on_time, kLeastCycleTime, TimeEntry::Faulty::kIsRefused};
  TimeEntry RpgmScdOff{PgmParm.off_time, kLeastCycleTime, TimeEntry::Faulty::kIsRefused};

  // shaker.cpp
  /// In lbf rms, on a load without resonances.
  static double ForceNeeded();
  void ConnectShaker();
  void ShowShaker();

  VsysPanel shaker_panel_{TestKind::kRandom};
  forms::Label RpgmForceNeeded, RpgmForceUnit, RpgmDispNeeded, RpgmDispUnit, RpgmClipUnit;
  forms::OptionButton DriveSigClip, KurtLevel;
  Checked<forms::TextBox> RpgmVsysClip;

  HelpMenu help_menu_;
};

}  // namespace quorvel
