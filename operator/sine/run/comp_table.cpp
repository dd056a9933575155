/*
 * Holds the compensation table on screen and moves its factors between the boxes, `CompFact` and
 * the file. Opening it reads the file into `CompFact` and fills the boxes from there. A box goes
 * back into `CompFact` through `Take` when it loses the focus or Enter is pressed, and is then
 * rewritten with the factor that holds. Save/Done takes the boxes once more before it writes the
 * file.
 */
#include "operator/sine/run/comp_table.h"

#include <algorithm>

#include "operator/common/panel_style.h"
#include "operator/common/panels/panel.h"
#include "operator/sine/run/help_topics.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"

namespace quorvel {
namespace {

constexpr std::array<const char*, kCompensationRows> kFrequencies = {
    "2.0",   "3.0",   "4.0",    "6.0",    "10.0",   "50.0",
    "100.0", "300.0", "1000.0", "5000.0", "8000.0", "10,000.0"};
constexpr size_t kRowsInColumn = 6;
// The length of what `ShowFactor` writes for a factor below 10, such as 1.0000.
constexpr int kLongestFactor = 6;

constexpr forms::Rect kSize = Px(0, 0, 320, 236);
constexpr double kColumnPixels = 156;
constexpr double kRowPixels = 26;
/// From the run screen's corner: above the calibration panel, and clear of STOP.
constexpr forms::Point kOffset{3720, 2850};

const forms::Look kRight{.align = forms::Align::kRight};
const forms::Look kRightTitle{.font = style::kBoldFont, .align = forms::Align::kRight};

std::filesystem::path ChComp() { return host::PathOf(host::Folder::kQVUtil) / "ChComp"; }

}  // namespace

void ReadCompensation(size_t nominal_places) {
  if (const auto factors = ParseCompensation(host::ReadFile(ChComp()).value_or(""))) {
    CompFact = *factors;
    return;
  }
  // Factors beyond `nominal_places` keep their values. The count must not exceed the size of
  // `CompFact`, or the fill would run past its end.
  std::fill_n(CompFact.begin(), nominal_places, 1);
  forms::MsgBox({.text = "Can't read compensation file, will open with nominal values"});
}

CompTable::CompTable()
    : Form({.name = "CompTable",
            .caption = "Calibration Channel Compensation",
            .width = kSize.width,
            .height = kSize.height,
            .look = style::kDialog}) {
  SetHelpTopic(kSineCalibrationTopic);
  for (size_t column = 0; column < frequency_titles_.size(); ++column) {
    const double left = kColumnPixels * column;
    Add({{frequency_titles_[column], forms::Indexed("CompFrqHdr", column), Px(left + 8, 8, 68, 20),
          "Freq. (Hz)", kRightTitle},
         {factor_titles_[column], forms::Indexed("CompHdr", column), Px(left + 84, 8, 68, 20),
          "Comp.", style::kColumnTitle}});
  }
  for (size_t row = 0; row < kCompensationRows; ++row) PlaceRow(row);
  Add({{CompDoneBut, "CompDoneBut", Px(60, 200, 96, 26), "Save/Done", style::kButton},
       {CompCnclBut, "CompCnclBut", Px(164, 200, 96, 26), "Cancel", style::kButton}});
  CompDoneBut.OnClick = [this] { CompDoneBut_Click(); };
  CompCnclBut.OnClick = [this] { Hide(); };
  // The run screen's pointer help covers the table as well.
  pointer_help_.Connect(*this, TipScreen::kCompensationTable);
}

// Rows 0 to 5 go in the left column and 6 to 11 in the right. Row 7, for 300 Hz, has column 1 and
// so left 156, and as second in its column has top 32 + 26 = 58.
void CompTable::PlaceRow(size_t row) {
  const size_t column = row / kRowsInColumn;
  const double left = kColumnPixels * column;
  const double top = 32 + kRowPixels * (row % kRowsInColumn);
  forms::TextBox& box = Compensation[row];
  Add({{frequencies_[row], forms::Indexed("CompFrq", row), Px(left + 8, top, 68, 22),
        kFrequencies[row], kRight},
       {box, forms::Indexed("Compensation", row), Px(left + 84, top, 68, 22),
        "Compensation at " + std::string(kFrequencies[row]) + " Hz", style::kNumberEntry}});
  box.SetMaxLength(kLongestFactor);
  box.OnLostFocus = [this, row] { Take(row); };
  box.OnKeyPress = [this, row](char32_t& character) {
    if (character != forms::kEnterCharacter) return;
    character = forms::kNoCharacter;
    Take(row);
  };
}

void CompTable::OpenOver(const forms::Form& screen) {
  ReadCompensation(kCompensationRows);
  for (size_t row = 0; row < kCompensationRows; ++row) ShowFactor(row);
  Move(screen.Left() + kOffset.x, screen.Top() + kOffset.y);
  Show();
}

void CompTable::Take(size_t row) {
  const float factor = text::ToSingle(text::LeadingNumber(Compensation[row].Text()));
  // A factor that is already in use passes even outside the range, so that leaving an untouched
  // box raises no message. The comparison is with the text shown, which has four decimals.
  if (factor != CompFact[row] && !IsPlausibleCompensation(factor)) {
    forms::MsgBox({.text = "A compensation factor must be between " +
                           text::Plain(kLeastCompensation) + " and " +
                           text::Plain(kMostCompensation)});
  } else {
    CompFact[row] = factor;
  }
  ShowFactor(row);
}

void CompTable::ShowFactor(size_t row) {
  Compensation[row].SetText(text::Format(CompFact[row], "0.0000"));
}

void CompTable::CompDoneBut_Click() {
  // A box may still hold an entry that has not been taken. One that is refused shows its message
  // and falls back to the factor in use, and the file is then written with that factor.
  for (size_t row = 0; row < kCompensationRows; ++row) Take(row);
  // The result is true on failure. The table then stays open, with the edits still in use.
  if (host::ReplaceFile(ChComp(), FormatCompensation(CompFact))) {
    forms::MsgBox({.text = "Can't write compensation file"});
  } else {
    Hide();
  }
}

void KeepCompTableInSight() {
  auto* table = forms::IfLoaded<CompTable>();
  if (table && table->Visible()) table->BringToFront();
}

// A table that was never opened is not created just to be hidden.
void CloseCompTable() {
  if (auto* table = forms::IfLoaded<CompTable>()) table->Hide();
}

}  // namespace quorvel
