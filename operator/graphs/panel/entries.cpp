// The four range entries, and the notes that explain a correction.

#include "operator/common/run_state.h"
#include "operator/common/test_state.h"
#include "operator/graphs/panel/gph_mnu_form.h"
#include "operator/graphs/panel/pick_lists.h"

namespace quorvel {
namespace {

struct NoteText {
  const char* name;
  const char* message;
  int help_topic;
};

/// By `RangeNote`.
constexpr std::array<NoteText, 7> kNotes = {{
    {"RgphLwrAccRngMsg", "Lower Acceleration Range: .000001 to 20 g2/Hz", 5003},
    {"RgphUprAccRngMsg", "Upper Acceleration Range: .000005 to 100 g2/Hz", 5001},
    {"SgphLwrAccRngMsg", "Lower Acceleration Range: .001 to 50 g-pk", 5010},
    {"SgphUprAccRngMsg", "Upper Acceleration Range: .005 to 200 g-pk", 5011},
    {"ShkLwrAccRngMsg", "Lower Acceleration Range: -2000 to 1999.9 g-pk", 5102},
    {"ShkUprAccRngMsg", "Upper Acceleration Range: -1999.9  to 2000 g-pk", 5501},
    {"RgphGphRngMsg", "Maximum Graph Range: 5 decades", 5002},
}};

// Just below the level entries.
constexpr forms::Point kLeftOfPanel{-1000, 1900};
constexpr forms::Point kRightOfPanel{3700, 1900};

}  // namespace

// Picking an item clears FrqTyped and typing sets it, which StoreTimeHistory reads later. Enter
// and the loss of focus both end in the same check.
void GphMnuForm::ConnectEntries() {
  for (const RangeEnd end : kRangeEnds) {
    forms::ComboBox& box = BoxOf(end);
    box.OnClick = [this] { FrqTyped = false; };
    box.OnKeyPress = [=, this](char32_t character) { Entry_KeyPress(end, character); };
    box.OnLostFocus = [=, this] { Entry_LostFocus(end); };
  }
}

// The array's order must follow the values of RangeEnd, which serve as the index here without a
// range check.
forms::ComboBox& GphMnuForm::BoxOf(RangeEnd end) {
  return *std::array{&GphMnuFst, &GphMnuFend, &GphMnuGst, &GphMnuGend}[static_cast<size_t>(end)];
}

void GphMnuForm::ShowEntries() {
  for (const RangeEnd end : kRangeEnds) BoxOf(end).SetText(entries_[end].text);
}

void GphMnuForm::Entry_KeyPress(RangeEnd end, char32_t character) {
  if (character == forms::kEnterCharacter) return Entry_LostFocus(end);
  FrqTyped = true;
}

void GphMnuForm::Entry_LostFocus(RangeEnd end) {
  // When the focus goes to Cancel, the text is neither taken over nor checked, so no note gets in
  // the way of leaving.
  if (CnclDown()) return;
  entries_[end].text = BoxOf(end).Text();
  const std::optional<RangeNote> note = CheckEntry(SavedGph, end, GphTbl[SavedGph], entries_);
  // All four boxes are refreshed, since the check is given the whole set of entries and not just
  // this end.
  ShowEntries();

  if (note) {
    // The five-decade note is held back while an earlier note still blocks OK; the other notes are
    // shown each time.
    if (note != RangeNote::kFiveDecades || !OkHold) ShowNote(*note);
  } else if (OnTimeHistory()) {
    // A changed end rebuilds its partner's list and leaves its own: after kTo, only the start list
    // is set. After a level entry both arguments are false here, and the time lists stay as they
    // are.
    FrqListBld(end == RangeEnd::kTo, end == RangeEnd::kFrom);
    LvlListBld(end == RangeEnd::kUpper, end == RangeEnd::kLower);
  }
}

void GphMnuForm::ShowNote(RangeNote note) {
  OkHold = true;
  const NoteText& text = kNotes[static_cast<size_t>(note)];
  forms::MenuItem item;
  forms::PopupMenu menu;
  menu.Add({{&item, text.name, text.message}});
  menu.SetHelpTopic(text.help_topic);
  note == RangeNote::kFiveDecades ? menu.Show(*this, kRightOfPanel, forms::Align::kRight)
                                  : menu.Show(*this, kLeftOfPanel);
}

// Each list is worked out around both ends, so entries_ must already hold the checked values when
// this runs.
void GphMnuForm::FrqListBld(bool start, bool end) {
  const PickLists lists = TimeListsAround(entries_.Fst.Val, entries_.Fend.Val, ShokFrame15);
  if (start) GphMnuFst.SetItems(lists.start);
  if (end) GphMnuFend.SetItems(lists.end);
}

void GphMnuForm::LvlListBld(bool start, bool end) {
  const PickLists lists = LevelListsAround(entries_.Gst.Val, entries_.Gend.Val);
  if (start) GphMnuGst.SetItems(lists.start);
  if (end) GphMnuGend.SetItems(lists.end);
}

}  // namespace quorvel
