#pragma once

#include <array>
#include <functional>
#include <string>

#include "operator/common/access_rights.h"
#include "operator/common/pointer_help.h"
#include "operator/menu/access_table.h"
#include "platform/forms/forms.h"

namespace quorvel {

/// The three items that each kind of test calls by its own name; by default random's.
struct AccessWording {
  std::string break_points = "&Break Points";
  std::string alarms_aborts = "A&larms/Aborts";
  std::string run_test = "Run Vibration &Test";
};

/// What the access window needs of the screen that opens it.
struct AccessClient {
  AccessWording wording;
  /// Enables the screen's controls by `AcsOk`. Runs whenever the level or the table has changed.
  std::function<void()> enable_controls;
};

/// Where the window opens, from the corner of its screen.
inline constexpr forms::Point kAccessOnProgramScreen{9700, 900};
inline constexpr forms::Point kAccessOnRunScreen{325, 5505};

/// The next press of an Access button closes the window.
inline bool AcsOpen = false;

/// The access window. A visit leaves `ReturnCode::kDialogClosed` for the screen's next activation.
/// The demonstration button sets `DemoMode`, leaves `kDemoOn` or `kAccessOrDemoOff` and closes the
/// window, so that the screen acts on it at once.
class AccessForm : public forms::Form {
 public:
  /// All that a screen's Access button does.
  static void Toggle(const forms::Form& screen, forms::Point offset, AccessClient client);

  /// Hides the window if it is shown, and drops what was not saved. A screen calls it before it is
  /// left, and when a test starts.
  static void Close();

  /// Like Close, but leaves `AcsOpen`. For a screen's Activate, which runs before the click on its
  /// Access button is seen: that click must not open the window again.
  static void PutAway();

  /// Fills `AcsOk` for `AcsLevel` from the table.
  static void SetAcsOk();

  /// Puts the table of the access file in force. A damaged file gives a message and no table.
  static void LoadTable();

  AccessForm();

 private:
  // access_layout.cpp
  void PlaceTable();
  void PlaceCommands();
  void PlaceNewPasswords();
  void ShowWording(const AccessWording& wording);
  void ShowNewPasswords(bool shown);

  // access_form.cpp
  void Activate() override;
  void CloseRequested() override { Close(); }
  void ConnectControls();
  void AccesTextBox_KeyPress(char32_t& character);
  void AccesDemoBut_Click();
  void AccesOkBut_Click();
  bool TryPassword();
  void SetLevel(AccessLevel level);
  void ApplyRights();
  void ShowState();
  void ShowPasswordBox();
  std::string Hint() const;

  AccessClient client_;

  forms::Frame AcsLevelPanel;
  forms::Label AcsLevelHdr, AcsLevelLbl, AcsPasswordLbl, AcsHintLbl;
  forms::TextBox AccesTextBox;
  forms::Button AccesRevBut, AccesEditBut, AccesDemoBut, AccesOkBut;

  // access_editing.cpp
  struct NewPassword {
    forms::Label label;
    forms::TextBox first, again;
  };

  void AccesEditBut_Click();
  void SetEditing(bool editing);
  bool SaveEdits();
  bool TakeNewPasswords(AccessTable& table);

  bool editing_ = false;

  forms::Frame AcsTablePanel, AcsNewPanel;
  forms::Label AcsTableHdr, AcsAllLbl, AcsLvl1Lbl, AcsNewHdr, AcsNewLbl, AcsAgainLbl;
  std::array<forms::Label, kAcsItemCount> AcsItemLbl;
  std::array<forms::CheckBox, kAcsItemCount> AcsAllChk, AcsLvl1Chk;
  NewPassword level1_password_, master_password_;

  PointerHelp pointer_help_;
};

}  // namespace quorvel
