/*
 * Runs the panel that names, recalls and saves a test program. Edits go straight into the shared
 * program state, and Refresh copies that state back to the controls and applies the access rights.
 * New and Recall end in Load; Save As and Preferences end in Save. Both of these set PgmPath
 * before calling the reader or writer, which is told only the kind. PgmFile changes only when the
 * operator picks a file, so using the preferences does not alter which program the dialogs
 * suggest.
 */
#include "operator/common/panels/program_panel.h"

#include <array>
#include <utility>

#include "operator/common/access_rights.h"
#include "operator/common/messages.h"
#include "operator/common/panel_style.h"
#include "operator/common/program_files.h"
#include "operator/common/test_state.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

struct KindRules {
  const char* word;
  const char* filter;
  const char* added_suffix;
  bool new_needs_recall_right;
  /// What a double quote in the memo becomes. It would end the item in the file.
  const char* memo_quote;
};

// The rows are indexed by the enumerator's value and must follow the order of TestKind.
const KindRules& RulesOf(TestKind kind) {
  static constexpr std::array<KindRules, 3> kRules{{
      {"Random", "Random Program|*.pgm", "pgm", false, ""},
      {"Sine", "Text|*.spg", "", false, ""},
      {"Shock", "Shock Program|*.shk", "", true, "'"},
  }};
  return kRules[static_cast<size_t>(kind)];
}

constexpr int kPanelTopic = 2022;
constexpr int kNewMessage = 2023;
constexpr int kPreferencesMessage = 2024;
constexpr int kSaveMessage = 2099;

constexpr int kNameLength = 25;
constexpr int kMemoLength = 250;

bool Agreed(int message, const std::string& question) {
  return HelpMsgBox(message, question, forms::Buttons::kOkCancel) == forms::Answer::kOk;
}

std::string Now(std::string_view pattern) { return text::FormatTime(host::WallNow(), pattern); }

}  // namespace

void ProgramPanel::PlaceOn(forms::Form& screen, const forms::Rect& bounds) {
  screen_ = &screen;
  const std::string prefix = EditorPrefix(kind_) + "Pgm";
  Panel::PlaceOn(screen, prefix + "Panel", bounds, "&Program", kPanelTopic);
  const double width = bounds.width / forms::kTwipsPerPixel;
  const double height = bounds.height / forms::kTwipsPerPixel;
  // The 28 pixels are the two outer margins of 8 and the two gaps of 6. A width of 328 gives
  // buttons 100 wide, at 8, 114 and 220.
  const double third = (width - 28) / 3;
  Add({
      {new_, prefix + "New", Px(8, 30, third, 26), "&New", style::kButton},
      {recall_, prefix + "Rcal", Px(14 + third, 30, third, 26), "Recall", style::kButton},
      {save_, prefix + "Sav", Px(20 + 2 * third, 30, third, 26), "Save", style::kButton},
      Legend(Px(8, 64, 104, 22), "Prgm name"),
      {name_, prefix + "Name", Px(116, 64, width - 124, 22), "Program name", style::kTextEntry},
      Legend(Px(8, 92, 104, 22), "Created/modified"),
      {date_, prefix + "Date", Px(116, 92, width - 124, 22), "", style::kReadOut},
      Legend(Px(8, 116, 72, 20), "memo"),
      {memo_, prefix + "Memo", Px(8, 136, width - 16, height - 144), "Memo", style::kTextEntry},
  });
  save_menu_.Add({
      {&PgmNorm, prefix + "Norm", "&Save Program As"},
      {&PgmCan, prefix + "Can", "&Cancel"},
      forms::PopupMenu::kSeparator,
      {&PgmPref, prefix + "Pref", "&Preferences"},
  });

  name_.SetMaxLength(kNameLength);
  memo_.SetMaxLength(kMemoLength);
  date_.SetUsesMnemonic(false);
  ConnectText(name_, PgmName);
  ConnectText(memo_, PgmMemo);
  new_.OnClick = [this] { New(); };
  recall_.OnClick = [this] { Recall(); };
  save_.OnClick = [this] {
    save_menu_.Show(save_, {save_.Width(), save_.Height()}, forms::Align::kRight);
  };
  PgmNorm.OnClick = [this] { SaveAs(); };
  PgmPref.OnClick = [this] { SavePreferences(); };
}

void ProgramPanel::ConnectText(forms::Entry& box, std::string& stored) {
  const bool is_name = &box == &name_;
  // The view may be captured by the handlers because it refers to string literals, which outlast
  // the panel. Empty means that a double quote is dropped, as in any name; in a Shock memo it
  // becomes a single quote.
  const std::string_view quote = is_name ? "" : RulesOf(kind_).memo_quote;
  box.OnKeyPress = [this, is_name, quote](char32_t& character) {
    if (character == U'"') character = quote.empty() ? forms::kNoCharacter : quote.front();
    if (is_name && character == forms::kEnterCharacter) memo_.SetFocus();
  };
  // A paste raises no KeyPress.
  box.OnChange = [&box, &stored, quote] {
    // The cleaned text is stored first and then shown, so the box and the program hold the same
    // thing.
    stored = text::ReplaceAll(box.Text(), "\"", quote);
    box.SetText(stored);
  };
}

void ProgramPanel::Refresh() {
  name_.SetText(PgmName);
  date_.SetCaption(PgmDate);
  memo_.SetText(PgmMemo);

  // The date follows the right to change the name, while the memo follows the right to save.
  name_.SetEnabled(AcsOk[AcsItem::kProgramName]);
  date_.SetEnabled(AcsOk[AcsItem::kProgramName]);
  // New is open to everyone for Random and Sine; for Shock it needs the same right as Recall.
  new_.SetEnabled(AcsOk[AcsItem::kRecallProgram] || !RulesOf(kind_).new_needs_recall_right);
  recall_.SetEnabled(AcsOk[AcsItem::kRecallProgram]);
  save_.SetEnabled(AcsOk[AcsItem::kSaveProgram]);
  memo_.SetEnabled(AcsOk[AcsItem::kSaveProgram]);
}

forms::FileRequest ProgramPanel::Request() const {
  forms::FileRequest request{.folder = host::PathOf(host::Folder::kTestProg),
                             .filter = RulesOf(kind_).filter,
                             .suffix = RulesOf(kind_).added_suffix};
  // The dialog starts at the current program if its file still exists, and otherwise in the
  // standard program folder with no name filled in. The error_code overload makes a failed check
  // count as absent instead of throwing.
  if (std::error_code unknown; fs::exists(PgmFile, unknown)) {
    request.folder = PgmFile.parent_path();
    request.file_name = PgmFile.filename().string();
  }
  return request;
}

void ProgramPanel::Load(const fs::path& file) {
  PgmPath = file;
  // A failed read leaves the controls as they are and does not call OnLoaded.
  if (!ReadPgm(kind_)) return;
  Refresh();
  if (OnLoaded) OnLoaded();
}

void ProgramPanel::Save(const fs::path& file, std::string_view date_pattern) {
  PgmPath = file;
  // The new date has to be in the shared state before the write, since the writer receives only
  // the kind. The old one is kept so that a failed save can put it back.
  const std::string old_date = std::exchange(PgmDate, Now(date_pattern));
  screen_->SetMousePointer(forms::Pointer::kHourglass);
  const bool random = kind_ == TestKind::kRandom;
  // Random is saved through SavePgm, whose error code supplies the reason shown below. The other
  // kinds go through WritePgm, which reports only success or failure, and no message is raised for
  // them here.
  const std::error_code error = random ? SavePgm(kind_) : std::error_code();
  const bool written = random ? !error : WritePgm(kind_);
  screen_->SetMousePointer(forms::Pointer::kDefault);
  if (!written) {
    PgmDate = old_date;
    if (random) HelpMsgBox(kSaveMessage, "Error saving the program.  " + WriteFailureText(error));
  }
  Refresh();
}

void ProgramPanel::LoadPreferences() { Load(PreferenceFile(kind_)); }

void ProgramPanel::New() {
  // The callback is optional; without it, New asks first. A quiet New skips the question and also
  // leaves the focus where it is, whereas otherwise the memo gets the focus even after Cancel.
  const bool quiet = NewIsQuiet && NewIsQuiet();
  if (quiet || Agreed(kNewMessage, "Replace the existing program with the normal Preferences?")) {
    LoadPreferences();
  }
  if (!quiet) memo_.SetFocus();
}

void ProgramPanel::Recall() {
  const auto file = forms::OpenFileDialog(Request());
  if (!file) return;
  Load(PgmFile = *file);
  // The load on the table is what most often differs from the day the program was saved.
  if (Control* payload = screen_->Find(EditorPrefix(kind_) + "VsysPay")) payload->SetFocus();
}

void ProgramPanel::SaveAs() {
  forms::FileRequest request = Request();
  // A program that has no file yet is offered the kind's word followed by the date and time. This
  // pattern uses dashes and no colon, unlike the one stored as the program's date, because its
  // result has to serve as a file name.
  if (PgmFile.empty()) request.file_name = RulesOf(kind_).word + Now(" mm-dd-yy hhnn");
  const auto file = forms::SaveFileDialog(request);
  if (!file) return;
  Save(PgmFile = *file, "m/d/yy h:mm");
  name_.SetFocus();
}

void ProgramPanel::SavePreferences() {
  if (!Agreed(kPreferencesMessage, "Save all Program data as the default settings?")) return;
  // Goes to the kind's preference file, the same one that New loads, so what is saved here becomes
  // the starting point of the next new program.
  Save(PreferenceFile(kind_), "d-mmm-yy h:mm");
  memo_.SetFocus();
}

}  // namespace quorvel
