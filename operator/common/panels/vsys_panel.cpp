/*
 * Shows and edits the shared `Vsys` record for one kind of test, with `RulesOf` tying each row to
 * its field, unit and number formats. Changes from the boxes, the buttons and a recalled file all
 * end in `Edited`, which redraws the panel and then calls `OnEdited`. Values are stored in one
 * fixed unit system and converted only on their way to and from the boxes. The level display is
 * separate: the owner supplies a demand or ready shares, and the highest share sets the bar.
 */
#include "operator/common/panels/vsys_panel.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/panel_style.h"
#include "operator/common/quantities.h"
#include "operator/common/test_state.h"
#include "operator/common/vsys_file.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace quorvel {

// `stored` refers straight into `Vsys`, so assigning through even a temporary `RowRules` changes
// the record. The force patterns depend on the value at the time of the call, so don't keep an
// instance across an edit.
struct VsysPanel::RowRules {
  const char* name;
  const char* unit_name;
  const char* legend;
  double& stored;
  Quantity quantity;
  const char* english_pattern;
  const char* metric_pattern;
  /// The shock screen shows a typed number in a form of its own, until the record is shown anew.
  const char* english_entry = nullptr;
  const char* metric_entry = nullptr;

  const char* Pattern(Units units) const {
    return units == Units::kMetric ? metric_pattern : english_pattern;
  }
  const char* EntryPattern(Units units) const {
    const char* entry = units == Units::kMetric ? metric_entry : english_entry;
    return entry ? entry : Pattern(units);
  }
};

namespace {

constexpr int kPanelTopic = 2025;
constexpr int kNoNameMessage = 2026;
constexpr int kNameMessage = 2027;
constexpr int kFileMessage = 2029;

constexpr int kNameLength = 18;
constexpr std::string_view kNotInFileNames = ":\\/*|<\">?";

constexpr double kRowPitch = 27;
// As a share of the rating: 9.99 is 999 %.
constexpr double kMostShownLevel = 9.99;

void NameMsg() { HelpMsgBox(kNameMessage, "A maximum of 18 valid filename characters allowed"); }

// Counts code points, not bytes, by skipping UTF-8 continuation bytes. An "é" takes two bytes,
// 0xC3 0xA9, and counts once.
auto CharactersIn(std::string_view utf8) {
  return std::ranges::count_if(utf8, [](char byte) { return (byte & 0xC0) != 0x80; });
}

forms::FileRequest ShakerFileRequest(const std::string& description) {
  return {.folder = host::PathOf(host::Folder::kTestSys),
          .filter = description + "|*.vib",
          .suffix = "vib"};
}

}  // namespace

VsysPanel::RowRules VsysPanel::RulesOf(Row row) const {
  const std::pair<const char*, double&> forces[] = {{"Max. rms force", Vsys.max_random_force},
                                                    {"Max. sine force", Vsys.max_sine_force},
                                                    {"Max. Shock force", Vsys.max_shock_force}};
  // The table is indexed by the value of `kind_`, so its order must match that of `TestKind`.
  const auto& [force_legend, force] = forces[static_cast<size_t>(kind_)];
  // A force of four digits goes without its decimal.
  const char* const force_in_lbf = force >= 1000 ? "0" : "0.0";
  // The test is on the stored value, which is in lbf: 225 lbf is about 1001 N, where the metric
  // number reaches four digits.
  const char* const force_in_newtons = force >= 225 ? "0" : "0.0";
  if (kind_ == TestKind::kShock) {
    // Metric values below 1 go without their leading zero.
    const RowRules rules[] = {
        {"Pay", "PwUnit", "Payload weight", Vsys.payload_weight, kWeight, "0.00", ".00", "0.00",
         "0.00"},
        {"Arm", "AwUnit", "Armature weight", Vsys.armature_weight, kWeight, "0.00", ".000", "0.00",
         "0.000"},
        {"Mxf", "MfUnit", force_legend, force, kForce, force_in_lbf, force_in_newtons, "0.0",
         "0.0"},
        {"MxV", "MVUnit", "Max. pk. velocity", Vsys.max_velocity, kVelocity, "0.0", ".00", "0.0",
         "0.00"},
        {"Mxd", "UnitBut", "Max. displacement", Vsys.max_displacement, kDisplacement, "0.000",
         ".00", "0.00", "0.0"},
    };
    return rules[row];
  }
  // Indexed by `Row`, so the entries must stand in the order of that enum. The velocity entry has
  // to stay even though a random test shows no such row; without it the displacement would be
  // looked up past the end.
  const RowRules rules[] = {
      {"Pay", "PwUnit", "Payload weight", Vsys.payload_weight, kWeight, "0.00", "0.00"},
      {"Arm", "AwUnit", "Armature weight", Vsys.armature_weight, kWeight, "0.00", "0.000"},
      {"Mxf", "MfUnit", force_legend, force, kForce, force_in_lbf, force_in_newtons},
      {"MxV", "MVUnit", "Max. pk. velocity", Vsys.max_velocity, kVelocity, "0.00", "0.000"},
      {"Mxd", "UnitBut", "Max. displacement", Vsys.max_displacement, kDisplacement, "0.000",
       "0.00"},
  };
  return rules[row];
}

void VsysPanel::PlaceOn(forms::Form& screen, const forms::Rect& bounds) {
  const std::string prefix = EditorPrefix(kind_);
  Panel::PlaceOn(screen, prefix + "VsysPanel", bounds, "&Vibration System", kPanelTopic);
  Add({
      {name_, prefix + "VsysShkr", Px(8, 32, 182, 22), "Shaker name", style::kTextEntry},
      {system_button_, prefix + "VsysSysBut", Px(196, 30, 76, 26), "S&ystem", style::kButton},
  });

  // The rows stack from 62 pixels down in steps of 27. Five rows put the level line at 197 and
  // `FreeTop` at 224; the four of a random test put them at 170 and 197.
  rows_ = {kPayload, kArmature, kMaxForce, kMaxVelocity, kMaxDisplacement};
  if (kind_ == TestKind::kRandom) std::erase(rows_, kMaxVelocity);
  double top = 62;
  for (const Row row : rows_) {
    PlaceRow(row, top);
    top += kRowPitch;
  }

  const char* abort_name = kind_ == TestKind::kShock ? "VsysAbrt" : "VsysAlrm";
  Add({
      Legend(Px(8, top, 80, 22), "System Level"),
      {level_bar_, prefix + "VsysGph", Px(90, top + 3, 78, 16), "System level"},
      {level_, prefix + "VsysLevel", Px(170, top, 42, 22), "", {.align = forms::Align::kRight}},
      {abort_, prefix + abort_name, Px(218, top, 56, 22), "Abort"},
  });
  free_top_ = top + kRowPitch;

  menu_.Add({
      {&ShkrRcl, prefix + "ShkrRcl", "&Recall"},
      {&ShkrNew, prefix + "ShkrNew", "&New"},
      {&ShkrSav, prefix + "ShkrSav", "&Save"},
      forms::PopupMenu::kSeparator,
      {&ShkrCncl, prefix + "ShkrCncl", "&Cancel"},
  });
  Connect();
}

void VsysPanel::PlaceRow(Row row, double top) {
  const RowRules rules = RulesOf(row);
  const std::string prefix = EditorPrefix(kind_) + "Vsys";
  Add({
      Legend(Px(8, top, 120, 22), rules.legend),
      {numbers_[row], prefix + rules.name, Px(132, top, 80, 22), rules.legend, style::kNumberEntry},
  });
  const forms::Rect unit = Px(218, top, 54, 22);
  // `unit_labels_` ends just before `kMaxDisplacement`, so that row must not index it.
  if (row == kMaxDisplacement) {
    Add({{units_button_, prefix + rules.unit_name, unit, "", style::kButton}});
  } else {
    Add({{unit_labels_[row], prefix + rules.unit_name, unit}});
  }
  numbers_[row].OnEntry = [this, row](const std::string& typed) { TakeNumber(row, typed); };
}

void VsysPanel::Connect() {
  level_bar_.SetMax(1);
  name_.Accepts = [this](char32_t character) { return MayTypeInName(character); };
  name_.OnEnter = [this] { numbers_[kPayload].SetFocus(); };
  name_.OnEntry = [this](const std::string& typed) {
    // What was pasted has passed no check yet.
    if (typed.find_first_of(kNotInFileNames) != std::string::npos) return NameMsg();
    Vsys.name = typed;
    Edited();
  };
  name_.SetMaxLength(kNameLength);

  abort_.OnClick = [this] {
    // The exchange stores the new value and yields the old one, so a click that changes nothing
    // does not report an edit.
    if (std::exchange(Vsys.abort_on_limit, abort_.Value()) != abort_.Value()) Edited();
  };
  if (kind_ != TestKind::kRandom) {
    style::ColorWithFocus(abort_, abort_);
    abort_.OnKeyPress = [this](char32_t character) {
      // The space bar works the box anyway.
      if (character > U' ' || character == forms::kEnterCharacter) abort_.SetValue(!abort_.Value());
    };
  }
  // In the shock test the focus stays where it is after a change of units or a cancelled menu.
  const auto back_to_payload = [this] {
    if (kind_ != TestKind::kShock) numbers_[kPayload].SetFocus();
  };
  units_button_.OnClick = [this, back_to_payload] {
    // Only the units flag changes. The stored numbers stay as they are, and `Refresh` converts
    // them for display.
    Vsys.units = Vsys.units == Units::kMetric ? Units::kEnglish : Units::kMetric;
    Edited();
    back_to_payload();
  };
  system_button_.OnClick = [this] { menu_.ShowBelow(system_button_); };
  ShkrRcl.OnClick = [this] { RecallSystem(); };
  ShkrNew.OnClick = [this] { NewSystem(); };
  ShkrSav.OnClick = [this] { SaveSystem(); };
  ShkrCncl.OnClick = back_to_payload;
}

// Redraws from `Vsys` alone, so it can be called after any change to the record. It walks `rows_`,
// which `PlaceOn` fills, so a row left out of the layout is not touched.
void VsysPanel::Refresh() {
  const bool allowed = AcsOk[AcsItem::kVibrationSystem];
  for (const Row row : rows_) {
    const RowRules rules = RulesOf(row);
    numbers_[row].Display(
        text::Format(rules.stored * rules.quantity.Factor(Vsys.units), rules.Pattern(Vsys.units)));
    numbers_[row].SetEnabled(allowed);
    if (row != kMaxDisplacement) unit_labels_[row].SetCaption(rules.quantity.Unit(Vsys.units));
  }
  units_button_.SetCaption(kDisplacement.Unit(Vsys.units));
  name_.Display(Vsys.name);
  name_.SetEnabled(allowed);
  abort_.SetValue(Vsys.abort_on_limit);
  abort_.SetEnabled(allowed);
  system_button_.SetEnabled(allowed);
}

// Divides each demand by its rating, with the force rating chosen for the kind of test. A rating
// under `kLeastRating` gives a share of 0, so a blank system shows no load instead of dividing by
// zero.
void VsysPanel::ShowDemand(const ShakerDemand& demand) {
  ShowShares({.force = ShareOf(demand.force, RulesOf(kMaxForce).stored),
              .velocity = ShareOf(demand.velocity, RulesOf(kMaxVelocity).stored),
              .displacement = ShareOf(demand.displacement, RulesOf(kMaxDisplacement).stored)});
}

void VsysPanel::ShowShares(const RatingShares& shares) {
  double level = 0;
  for (const auto& [row, share] : {std::pair{kMaxForce, shares.force},
                                   {kMaxVelocity, shares.velocity},
                                   {kMaxDisplacement, shares.displacement}}) {
    // Set on every call, true or false, so a box loses its mark once its share falls back.
    MarkOverload(numbers_[row], share > kOverloadLevel);
    // The ratings are not added up; the hardest pressed one counts. Shares of 0.5, 0.3 and 0.7
    // give a level of 70 %.
    level = std::max(level, share);
  }
  // The bar ends at 1, while the label goes on: a share of 1.2 fills the bar and reads "120 %".
  level_bar_.SetValue(std::min(level, 1.0));
  level_bar_.SetForeColor(level > kOverloadLevel  ? forms::kRed
                          : level > kCautionLevel ? forms::kYellow
                                                  : forms::kGreen);
  // A rating of next to nothing gives a share that no label can hold.
  level_.SetCaption(level > kMostShownLevel ? ">999 %" : text::Format(100 * level, "0") + " %");
}

// Redraws first, so the owner's handler finds the panel in step with `Vsys`. Code that changes the
// record should end here, or the owner will not hear of it.
void VsysPanel::Edited() {
  Refresh();
  if (OnEdited) OnEdited();
}

// Takes a number in the units on display. One outside 0 to `kLargestShakerNumber` draws a message
// and leaves the record as it was; the limit applies to the number as typed, before conversion.
void VsysPanel::TakeNumber(Row row, const std::string& typed) {
  const RowRules rules = RulesOf(row);
  const double number = text::LeadingNumber(typed);
  if (number < 0 || number > kLargestShakerNumber) {
    HelpMsgBox(kPanelTopic, std::string(rules.legend) + " must be between 0 and " +
                                text::Plain(kLargestShakerNumber));
    return;
  }
  // The inverse of the multiplication in `Refresh`; both must use the same factor, or a value
  // would drift with each edit.
  rules.stored = number / rules.quantity.Factor(Vsys.units);
  Edited();
  // As the check after the edit left it.
  const RowRules entered = RulesOf(row);
  // Replaces what `Refresh` has just shown. A metric payload of 0.5 in the shock test was drawn
  // with ".00" and now appears with "0.00". The rules are fetched again because the edit can
  // change the pattern too: a force going from 950 to 1200 lbf loses its decimal.
  numbers_[row].Display(text::Format(entered.stored * entered.quantity.Factor(Vsys.units),
                                     entered.EntryPattern(Vsys.units)));
}

bool VsysPanel::MayTypeInName(char32_t character) const {
  // Control characters pass even when the name is full, so it can still be edited from the
  // keyboard.
  if (character < U' ') return true;
  // The typed character replaces the selection, so selected text does not count. A full name of 18
  // with 3 selected leaves 15 and has room.
  const bool full = CharactersIn(name_.Text()) - name_.GetSelection().length >= kNameLength;
  const bool forbidden = std::ranges::any_of(
      kNotInFileNames, [character](char bad) { return static_cast<char32_t>(bad) == character; });
  if (full || forbidden) NameMsg();
  return !full && !forbidden;
}

void VsysPanel::NewSystem() {
  Vsys.name.clear();
  // The force cleared is the one for this kind of test; the other two force ratings keep their
  // values.
  for (const Row row : {kPayload, kArmature, kMaxForce, kMaxDisplacement}) RulesOf(row).stored = 0;
  if (kind_ == TestKind::kShock) Vsys.polarity_inverted = false;
  Edited();
  name_.SetFocus();
}

void VsysPanel::RecallSystem() {
  const auto file = forms::OpenFileDialog(
      ShakerFileRequest(kind_ == TestKind::kShock ? "Shaker System" : "Text"));
  if (!file) return;
  std::string why;
  // Only a successful read is announced as an edit. `why` may stay empty on failure, in which case
  // the message ends with the file name.
  if (ReadVsysFile(*file, kind_, Vsys, &why)) {
    Edited();
  } else {
    HelpMsgBox(kFileMessage, "Problem reading the shaker system file " + file->string() +
                                 (why.empty() ? "" : std::string(text::kCrLf) + text::kCrLf + why));
  }
}

void VsysPanel::SaveSystem() {
  // The name is also proposed as the file name, so it is required before the dialog opens.
  if (Vsys.name.empty()) {
    HelpMsgBox(kNoNameMessage, "You must specify a shaker system Name to save the system data");
    name_.SetFocus();
    return;
  }
  forms::FileRequest request = ShakerFileRequest("Shaker Sys");
  request.file_name = Vsys.name;
  const auto file = forms::SaveFileDialog(request);
  if (!file) return;
  // An error code converts to true when it holds an error, so the body runs only on failure.
  if (const std::error_code error = WriteVsysFile(*file, Vsys)) {
    HelpMsgBox(kFileMessage,
               "Problem writing the shaker system file " + file->string() + ": " + error.message());
  }
}

}  // namespace quorvel
