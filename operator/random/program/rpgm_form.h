/*
 * Holds the random test program editor, where the program itself lives in shared tables and the
 * form keeps little more than its controls and the active row. For each panel a Place method lays
 * out the controls, a Connect method attaches handlers that write the tables, and a Show method
 * copies the tables back to the controls. ShowProgram() updates the reference first and then calls
 * the Show methods.
 */
#pragma once

#include <array>
#include <string>

#include "operator/common/access_rights.h"
#include "operator/common/panels/checked_entry.h"
#include "operator/common/panels/force_limit_entry.h"
#include "operator/common/panels/sensitivity_entry.h"
#include "operator/common/panels/time_entry.h"
#include "operator/common/panels/vsys_panel.h"
#include "operator/common/test_state.h"
#include "operator/editor/profile_editor.h"
#include "operator/random/program/profile_edits.h"
#include "operator/random/reference/settings.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// The random test program editor.
class RpgmForm : public ProfileEditor {
 public:
  /// For the main menu's Random entry.
  static void Open(RunScreenLink run_screen);

  RpgmForm();

 private:
  /// Random vibration is sized for peaks of three sigma.
  static constexpr double kCrestFactor = 3;
  // The layout has room for just this many. At a pitch of 24 from 60, the ninth row ends at 274; a
  // tenth would end at 298 and run into the buttons at 294.
  static constexpr int kVisibleRows = 9;

  // layout.cpp
  void PlaceBreakPoints();
  void PlaceChannels();
  void PlaceLimits();
  void PlaceSchedule();
  void PlaceShaker();

  // rpgm_form.cpp
  void ShowProgram() override;
  void ProgramLoaded() override;
  // Keeps the answer of RanRefSpec() so that Edited() runs on either outcome. On a refusal it
  // shows the reason from WhyNotRunnable(), puts the focus on the frequency box and returns false;
  // demo_request is set only when the run can go ahead.
  bool PrepareRun() override;

  // break_points.cpp
  void ConnectBreakPoints();
  void ConnectBreakPointKeys();
  void ShowBreakPoints();
  void ShowRows();
  void ShowActiveRow();
  void SelectRow(int row);
  void Apply(const Refusal& refusal);
  void RpgmBkptClr_Click();

  // Counts from 1 like the rows of the table; ProgramLoaded() returns it to the first.
  int active_row_ = 1;
  int top_row_ = 1;
  bool entry_refused_ = false;

  Panel break_point_panel_;
  std::array<forms::Label, kVisibleRows> RpgmBkptNo, RpgmBkptFq, RpgmBkptG2;
  /// Each lies between two rows, and is that of the segment which ends at the lower one.
  std::array<forms::Label, kVisibleRows + 1> RpgmBkptSl;
  /// These lie over the cells of the active row.
  Checked<forms::TextBox> RpgmBkptFq3, RpgmBkptG23, RpgmBkptSl3, RpgmBkptSl4;
  // These point into this very object, so a copied or moved form would still refer to the boxes of
  // the old one.
  const std::array<Checked<forms::TextBox>*, 4> row_boxes_{&RpgmBkptFq3, &RpgmBkptG23, &RpgmBkptSl3,
                                                           &RpgmBkptSl4};
  forms::ScrollBar RpgmBkptVsb;
  forms::Button RpgmBkptDel, RpgmBkptIns, RpgmBkptAdd, RpgmBkptClr;
  forms::DropList RpgmResolution;
  forms::Label RpgmGrms;
  // Declared after RpgmBkptVsb, whose address it takes, so it is destroyed first.
  GraphRegistration graph_{kRandomProgramGraph, {.picture = &GphBak, .BkptVsb = &RpgmBkptVsb}};

  // channels.cpp
  void ConnectChannels();
  void ShowChannels();
  bool InputOverloaded(int channel) const override;

  Panel channel_panel_;
  SensitivityEntry RpgmCh1Sen{1}, RpgmCh2Sen{2};
  forms::Label RpgmCh2Unit;
  forms::CheckBox RpgmCh1Alm, RpgmCh1Abt, RpgmCh2Alm, RpgmCh2Abt, RpgmForceCtl;
  forms::OptionButton RpgmCntCh1, RpgmCntCh2, RpgmCntAvg, RpgmCntExt;
  // ForceNeeded is passed as a function, not as a number, so the force can be worked out when it
  // is asked for.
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
  // The total has a least time of its own; the on and off times share another.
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
};

}  // namespace quorvel
