/*
 * Builds the access window and adapts its looks to the screen that opens it. The constructor
 * places the permission table, the new password panel and the commands, and connects events only
 * when the controls are in place. Afterwards ShowWording renames the items for the kind of test,
 * and ShowNewPasswords switches between the two window heights. Positions inside a panel count
 * from that panel's corner, not from the window's.
 */
#include "operator/common/panel_style.h"
#include "operator/menu/access_form.h"
#include "operator/menu/help_topics.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

using namespace forms;
using namespace style;

constexpr Twips kHeight = 4920;
// The password panel ends at 4890 + 1410 = 6300, which leaves a margin of 120 below it.
constexpr Twips kHeightWithPasswords = 6420;

constexpr Twips kFirstRow = 390;
constexpr Twips kRowHeight = 285;

// An item has either a fixed `caption` or, in `reworded`, the member of AccessWording that
// supplies it; null means the caption holds.
struct ItemLabel {
  const char* name;
  const char* caption;
  std::string AccessWording::*reworded = nullptr;
};

/// By `AcsItem`.
constexpr std::array<ItemLabel, kAcsItemCount> kItemLabels = {{
    {"AcsBkpLbl", "", &AccessWording::break_points},
    {"AcsSenLbl", "Input Sensitivity"},
    {"AcsCtlLbl", "Control Source"},
    {"AcsAlAbLbl", "", &AccessWording::alarms_aborts},
    {"AcsScdLbl", "Run Schedule"},
    {"AcsVsysLbl", "Vibration System"},
    {"AcsNameLbl", "Program Name"},
    {"AcsRcalLbl", "Recall Program"},
    {"AcsSavLbl", "Save Program"},
    {"AcsGphLbl", "Graph Screen"},
    {"AcsRunLbl", "", &AccessWording::run_test},
    {"AcsChgLbl", "Test-Running Changes"},
    {"AcsMgmtLbl", "Access Management"},
}};

const Look kColumnHeader{.font = kBoldFont, .fore = kTitleBlue, .align = Align::kCenter};

}  // namespace

// Starts at the lower height, to match the password panel, which is placed hidden.
AccessForm::AccessForm()
    : Form({.name = "AccessForm",
            .caption = "Password Access",
            .width = 5160,
            .height = kHeight,
            .look = kDialog,
            .close_box = true}) {
  SetHelpTopic(kAccessTopic);
  PlaceTable();
  PlaceNewPasswords();
  PlaceCommands();
  SetTabOrder({&AcsPasswordLbl, &AccesTextBox});
  // Lets the form's own OnKeyDown see Esc while a control has the focus.
  SetKeyPreview(true);

  // Must follow the placing: it also empties and masks the new password boxes, which have to exist
  // with their final settings by then.
  ConnectControls();
  pointer_help_.Connect(*this, TipScreen::kAccess);
}

// clang-format off
void AccessForm::PlaceTable() {
  Add({{AcsTablePanel, "AcsTablePanel", {120, 120, 3300, 4155}, "", kPanel}});
  // A copy, so that the left alignment stays with this one heading.
  Look header = kHeader;
  header.align = Align::kLeft;
  AcsTablePanel.Add({
      {AcsTableHdr, "AcsTableHdr", {   0, 0, 3300, kHeaderHeight}, " Permissions", header},
      {AcsAllLbl,   "AcsAllLbl",   {2010, 0,  510, kHeaderHeight}, "All",          kColumnHeader},
      {AcsLvl1Lbl,  "AcsLvl1Lbl",  {2520, 0,  720, kHeaderHeight}, "Level 1",      kColumnHeader},
  });
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    // Row 0 starts at 390, under the heading. Row 12, the last one named, starts at 390 + 12 * 285
    // = 3810 and ends at 4095, inside the panel's 4155.
    const Twips top = kFirstRow + kRowHeight * static_cast<Twips>(row);
    // Each box stands under its heading: the one for All spans 2160 to 2400 below 2010 to 2520,
    // the one for Level 1 spans 2775 to 3015 below 2520 to 3240.
    AcsTablePanel.Add({
        {AcsItemLbl[row], kItemLabels[row].name,      { 105, top, 1980, kRowHeight}},
        {AcsAllChk[row],  Indexed("AcsAllChk", row),  {2160, top,  240, kRowHeight}},
        {AcsLvl1Chk[row], Indexed("AcsLvl1Chk", row), {2775, top,  240, kRowHeight}},
    });
  }
}

void AccessForm::PlaceCommands() {
  // Starts 120 to the right of the table, which ends at 120 + 3300 = 3420, and ends at 5040, 120
  // short of the window's width.
  Add({{AcsLevelPanel, "AcsLevelPanel", {3540, 120, 1500, 2130}, "", kPanel}});
  AcsLevelPanel.Add({
      {AcsLevelHdr,    "AcsLevelHdr",    {  0,    0, 1500, kHeaderHeight}, "Level",     kHeader},
      {AcsLevelLbl,    "AcsLevelLbl",    {120,  450, 1260, kEntryHeight},  "",          kReadOut},
      {AcsPasswordLbl, "AcsPasswordLbl", {120,  885, 1260, 270},           "P&assword"},
      {AccesTextBox,   "AccesTextBox",   {120, 1170, 1260, kEntryHeight},  "Password"},
      {AccesRevBut,    "AccesRevBut",    {120, 1620, 1260, kButtonHeight}, "&Revert",   kButton},
  });
  // The captions left empty here, like that of the level, are filled by ShowState, since they
  // depend on the level, the edit and the demonstration.
  Add({
      {AccesEditBut, "AccesEditBut", {3540, 2370, 1500, kButtonHeight}, "&Edit", kButton},
      {AccesDemoBut, "AccesDemoBut", {3540, 2880, 1500, kButtonHeight}, "",      kButton},
      {AccesOkBut,   "AccesOkBut",   {3540, 3885, 1500, kButtonHeight}, "&OK",   kButton},
      {AcsHintLbl,   "AcsHintLbl",   { 120, 4350, 4920, 480},           "",      kNote},
  });
}

void AccessForm::PlaceNewPasswords() {
  // Placed below the hint, which ends at 4350 + 480 = 4830. The lower window height of 4920 has no
  // room for it, so it stays hidden until that height is raised.
  Add({{AcsNewPanel, "AcsNewPanel", {120, 4890, 4920, 1410}, "", kPanel, kHidden}});
  NewPassword& level1 = level1_password_;
  NewPassword& master = master_password_;
  AcsNewPanel.Add({
      {AcsNewHdr,    "AcsNewHdr",      {   0,   0, 4920, kHeaderHeight}, "New Passwords", kHeader},
      {AcsNewLbl,    "AcsNewLbl",      {1200, 345, 1740, 255},           "Up to 8 characters", kNote},
      {AcsAgainLbl,  "AcsAgainLbl",    {3060, 345, 1740, 255},           "The same again",     kNote},
      {level1.label, "AcsLvl1NewLbl",  { 105, 600, 1035, kEntryHeight},  "Level &1"},
      {level1.first, "AcsLvl1New",     {1200, 600, 1740, kEntryHeight},  "New Level 1 password"},
      {level1.again, "AcsLvl1Again",   {3060, 600, 1740, kEntryHeight},  "New Level 1 password again"},
      {master.label, "AcsMasterNewLbl",{ 105, 975, 1035, kEntryHeight},  "&Master"},
      {master.first, "AcsMasterNew",   {1200, 975, 1740, kEntryHeight},  "New Master password"},
      {master.again, "AcsMasterAgain", {3060, 975, 1740, kEntryHeight},  "New Master password again"},
  });
}
// clang-format on

void AccessForm::ShowWording(const AccessWording& wording) {
  // Sets the captions of all rows, not just the reworded ones, so nothing is left over from the
  // screen that opened the window before.
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    const ItemLabel& label = kItemLabels[row];
    const std::string caption = label.reworded ? wording.*label.reworded : label.caption;
    AcsItemLbl[row].SetCaption(caption);
    // For screen readers: the boxes are too narrow to show a caption.
    const std::string item = text::ReplaceAll(caption, "&", "");
    // The column is part of the text, because the two boxes of a row would otherwise have the same
    // caption.
    AcsAllChk[row].SetCaption(item + " for All");
    AcsLvl1Chk[row].SetCaption(item + " for Level 1");
  }
}

void AccessForm::ShowNewPasswords(bool shown) {
  // Visibility and height change together; the panel alone would be cut off, and the height alone
  // would leave an empty strip.
  AcsNewPanel.SetVisible(shown);
  SetHeight(shown ? kHeightWithPasswords : kHeight);
}

}  // namespace quorvel
