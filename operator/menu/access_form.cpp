/*
 * Runs the access window: opens and closes it, checks passwords, switches the level and shows what
 * may be done. The level, the table and AcsOk live outside the window, which itself keeps the
 * state of the edit and the client of the screen that opened it. A change made in the window ends
 * in ApplyRights, which renews AcsOk before the screen enables its controls by it. RetCode tells
 * the screen how the visit ended.
 */
#include "operator/menu/access_form.h"

#include "operator/common/messages.h"
#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/menu/help_topics.h"

namespace quorvel {
namespace {

constexpr char kPasswordMask = '#';
constexpr int kPasswordLength = 8;
constexpr std::string_view kDemoNotice = "Learn / Demo";

// The level's value is the index, so the names must stay in the order of AccessLevel.
const char* NameOf(AccessLevel level) {
  constexpr std::array kNames = {"All", "Level 1", "Master"};
  return kNames[static_cast<size_t>(level)];
}

/// None while there is no table that can be trusted.
Rights RightsOfLevel() { return AcsTbl ? AcsTbl->RightsOf(AcsLevel) : Rights{}; }

/// Without a unit the demonstration cannot be ended, and the table must still be within reach.
bool PasswordSuspended() { return DemoMode && !NoUnitFound(); }

bool TestUnderWay() { return RanPhase != RandomPhase::kStopped || ScrnRunState != RunState::kIdle; }

void ExpectPassword(forms::TextBox& box) {
  box.SetText("");
  box.SetPasswordChar(kPasswordMask);
  box.SetMaxLength(kPasswordLength);
}

}  // namespace

void AccessForm::Toggle(const forms::Form& screen, forms::Point offset, AccessClient client) {
  // PutAway leaves AcsOpen set, so a press that follows it also ends here instead of opening the
  // window again.
  if (AcsOpen) return Close();
  AcsOpen = true;
  AccessForm& window = forms::Use<AccessForm>();
  // Replaced at each opening, because the same window can serve screens with different wording and
  // controls.
  window.client_ = std::move(client);
  window.ShowWording(window.client_.wording);
  window.Move(screen.Left() + offset.x, screen.Top() + offset.y);
  window.Show();
  if (window.AccesTextBox.Enabled()) {
    window.AccesTextBox.SetFocus();
  } else {
    window.AccesOkBut.SetFocus();  // A stray Enter must not end the demonstration.
  }
}

void AccessForm::Close() {
  AcsOpen = false;
  PutAway();
}

void AccessForm::PutAway() {
  AccessForm* window = forms::IfLoaded<AccessForm>();
  // Without a loaded window there is nothing to hide or clear, and none is created for it.
  if (!window) return;
  window->Hide();
  window->AccesTextBox.SetText("");
  window->SetEditing(false);
}

void AccessForm::SetAcsOk() { AcsOk = RightsOfLevel(); }

void AccessForm::LoadTable() {
  AcsTbl = ReadAccessFile();
  // A level reached under an earlier table must not outlast it.
  if (!AcsTbl) AcsLevel = AccessLevel::kAll;
  SetAcsOk();
  if (AcsTbl) return;
  HelpMsgBox(kAccessFileDamagedMessage,
             "The access file " + AccessFile().string() +
                 " is damaged or cannot be read. No permission is granted until it is restored or "
                 "reset.",
             forms::Buttons::kOk, forms::Icon::kWarning);
}

void AccessForm::Activate() {
  // Set on activation as the plain outcome; AccesDemoBut_Click overwrites it before closing.
  RetCode = ReturnCode::kDialogClosed;
  ShowPasswordBox();
  ShowState();
}

void AccessForm::ConnectControls() {
  OnKeyDown = [](forms::Key& key, forms::Modifiers) {
    if (key != forms::Key::kEscape) return;
    key = forms::Key::kNone;
    Close();
  };
  AccesTextBox.OnKeyPress = [this](char32_t& character) { AccesTextBox_KeyPress(character); };
  AccesRevBut.OnClick = [this] { SetLevel(AccessLevel::kAll); };
  AccesEditBut.OnClick = [this] { AccesEditBut_Click(); };
  AccesDemoBut.OnClick = [this] { AccesDemoBut_Click(); };
  AccesOkBut.OnClick = [this] { AccesOkBut_Click(); };

  for (NewPassword* password : {&level1_password_, &master_password_}) {
    ExpectPassword(password->first);
    ExpectPassword(password->again);
  }
}

void AccessForm::AccesTextBox_KeyPress(char32_t& character) {
  if (character != forms::kEnterCharacter) return;
  character = forms::kNoCharacter;
  TryPassword();
}

void AccessForm::AccesDemoBut_Click() {
  DemoMode = !DemoMode;
  RetCode = DemoMode ? ReturnCode::kDemoOn : ReturnCode::kAccessOrDemoOff;
  Close();
}

void AccessForm::AccesOkBut_Click() {
  // A refused save keeps the window open. After a successful one the password box is empty or
  // disabled, so the next test lets the window close.
  if (editing_ && !SaveEdits()) return;
  // An empty box is a mere visit, even while the empty password would open Master.
  if (AccesTextBox.Enabled() && !AccesTextBox.Text().empty() && !TryPassword()) return;
  Close();
}

bool AccessForm::TryPassword() {
  const auto level = AcsTbl ? AcsTbl->LevelOf(AccesTextBox.Text()) : std::nullopt;
  // Emptied whatever the result, so a wrong entry has to be typed afresh.
  AccesTextBox.SetText("");
  if (level) {
    SetLevel(*level);
  } else {
    HelpMsgBox(kWrongPasswordMessage, "The password is not correct.", forms::Buttons::kOk,
               forms::Icon::kWarning);
    AccesTextBox.SetFocus();
  }
  return level.has_value();
}

void AccessForm::SetLevel(AccessLevel level) {
  AcsLevel = level;
  // Drops unsaved ticks and new passwords, which is how Revert also cancels an edit.
  SetEditing(false);
  ApplyRights();
}

void AccessForm::ApplyRights() {
  SetAcsOk();
  if (client_.enable_controls) client_.enable_controls();
}

void AccessForm::ShowState() {
  const AccessTable shown = AcsTbl.value_or(AccessTable{.all = {}, .level1 = {}});
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    AcsAllChk[row].SetEnabled(editing_);
    AcsLvl1Chk[row].SetEnabled(editing_);
    // During an edit the boxes hold the operator's own ticks, and filling them from the table
    // would undo these.
    if (editing_) continue;
    AcsAllChk[row].SetValue(shown.all[static_cast<AcsItem>(row)]);
    AcsLvl1Chk[row].SetValue(shown.level1[static_cast<AcsItem>(row)]);
  }

  AcsLevelLbl.SetCaption(NameOf(AcsLevel));
  AcsHintLbl.SetCaption(Hint());
  // AccesOkBut_Click looks at this state first, which keeps the demonstration notice in the box
  // from being tried as a password.
  AccesTextBox.SetEnabled(AcsTbl && !editing_ && !PasswordSuspended());
  AccesRevBut.SetEnabled(AcsLevel != AccessLevel::kAll || editing_);
  AccesEditBut.SetCaption(editing_ ? "&Save" : "&Edit");
  // Asks the table and not AcsOk, which SetLevel renews only after this has run.
  AccesEditBut.SetEnabled(RightsOfLevel()[AcsItem::kAccessManagement]);
  AccesDemoBut.SetCaption(DemoMode ? "En&d Demo" : "&Demo/Learn");
  AccesDemoBut.SetEnabled(!NoUnitFound() && !TestUnderWay() && !editing_);
}

void AccessForm::ShowPasswordBox() {
  // Restores mask and limit first, as an earlier demonstration may have changed both.
  ExpectPassword(AccesTextBox);
  if (!PasswordSuspended()) return;
  AccesTextBox.SetPasswordChar('\0');
  // The notice has 12 characters and the password limit is 8, so the limit is raised before the
  // text is set.
  AccesTextBox.SetMaxLength(kDemoNotice.size());
  AccesTextBox.SetText(kDemoNotice);
}

std::string AccessForm::Hint() const {
  if (!AcsTbl) return "The access file is damaged, so nothing is granted. Press F1 for help.";
  if (editing_) return "Save or OK keeps the changes. Revert or Esc drops them.";
  if (AcsLevel == AccessLevel::kMaster) {
    return AcsTbl->master_hash.empty() ? "Anyone can open Master until Edit gives it a password."
                                       : "Edit changes the permissions and the passwords.";
  }
  if (PasswordSuspended()) return "End the demonstration to enter a password.";
  if (AcsTbl->master_hash.empty()) {
    return "Master has no password yet: Enter in the empty box opens it.";
  }
  return "Type a password and press Enter.";
}

}  // namespace quorvel
