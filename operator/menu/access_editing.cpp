/*
 * Changes the access table. The Edit button starts an edit, and its next press saves it. SaveEdits
 * works on a copy, checks the new passwords, writes the file and only then puts the copy in force,
 * so a refusal at either step leaves the old table in use and the edit open for correction.
 */
#include "operator/common/messages.h"
#include "operator/menu/access_form.h"
#include "operator/menu/help_topics.h"
#include "platform/host/password.h"

namespace quorvel {
namespace {

// Returns false so that callers can report and give up in one statement.
bool Refuse(int message, const std::string& reason) {
  HelpMsgBox(message, reason + " Nothing was saved.", forms::Buttons::kOk, forms::Icon::kWarning);
  return false;
}

/// An empty `password` keeps the old one.
bool Rehash(const std::string& password, std::string& hash) {
  if (password.empty()) return true;
  const std::optional<std::string> made = host::HashPassword(password);
  if (made) hash = *made;
  return made.has_value();
}

}  // namespace

void AccessForm::AccesEditBut_Click() {
  if (editing_) {
    SaveEdits();
  } else {
    SetEditing(true);
  }
}

void AccessForm::SetEditing(bool editing) {
  editing_ = editing;
  for (NewPassword* password : {&level1_password_, &master_password_}) {
    password->first.SetText("");
    password->again.SetText("");
  }
  // The right to manage access covers the table. With the passwords it would be a way to Master.
  ShowNewPasswords(editing && AcsLevel == AccessLevel::kMaster);
  ShowPasswordBox();
  ShowState();
}

bool AccessForm::SaveEdits() {
  // `value()` needs a table. The Edit button is enabled only by a right, and without a table no
  // right is granted.
  AccessTable table = AcsTbl.value();
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    table.all[static_cast<AcsItem>(row)] = AcsAllChk[row].Value();
    table.level1[static_cast<AcsItem>(row)] = AcsLvl1Chk[row].Value();
  }
  if (!TakeNewPasswords(table)) return false;
  if (const std::error_code error = WriteAccessFile(table)) {
    return Refuse(kAccessFileNotSavedMessage,
                  "Could not write " + AccessFile().string() + ": " + error.message() + ".");
  }
  AcsTbl = table;
  SetEditing(false);
  ApplyRights();
  return true;
}

bool AccessForm::TakeNewPasswords(AccessTable& table) {
  for (NewPassword* password : {&level1_password_, &master_password_}) {
    // Two empty entries are equal and pass; Rehash then keeps the old hash.
    if (password->first.Text() == password->again.Text()) continue;
    password->first.SetFocus();
    return Refuse(kNewPasswordMessage, "The two entries of a new password differ.");
  }

  const std::string& level1 = level1_password_.first.Text();
  const std::string& master = master_password_.first.Text();
  if (!Rehash(level1, table.level1_hash) || !Rehash(master, table.master_hash)) {
    return Refuse(kNewPasswordMessage, "The system could not make a hash of the password.");
  }
  // Follows Rehash, so each entry meets the hash about to be saved: a Level 1 password typed alone
  // is compared with the Master hash that stays.
  if (host::PasswordMatches(level1, table.master_hash) ||
      host::PasswordMatches(master, table.level1_hash)) {
    return Refuse(kNewPasswordMessage, "Level 1 and Master must have different passwords.");
  }
  return true;
}

}  // namespace quorvel
