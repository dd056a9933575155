/*
 * Shows either the log or the notes in one place of a run screen, and limits what can be typed
 * into the notes. `Show` looks at the layout when it is called and changes only visibility, so
 * hidden boxes keep their text.
 */
#include "operator/graphs/run/log_view.h"

#include "operator/graphs/annotation.h"

namespace quorvel {
namespace {

constexpr int kCharactersPerLine = 40;

}  // namespace

LogView::LogView(forms::Form& screen, const Boxes& boxes) : boxes_(boxes) {
  for (const Pane pane : {Pane::kBig, Pane::kUpper, Pane::kLower}) {
    forms::TextArea& box = BoxOf(pane);
    // That is 480 characters for the big graph's 12 lines, and 240 for the 6 lines of the others.
    box.SetMaxLength(kCharactersPerLine * NoteLineLimit(pane));
    box.OnGotFocus = [&screen, &box] {
      AnnoBox = &box;
      screen.SetKeyPreview(false);
    };
    box.OnLostFocus = [&screen] { screen.SetKeyPreview(true); };
    box.OnKeyPress = [pane](char32_t& character) {
      if (character == U'"') character = U'\'';
      if (character == forms::kEnterCharacter && !AnnoLineLimit(NoteLineLimit(pane))) {
        character = forms::kNoCharacter;
      }
    };
  }
}

// Losing the focus leaves `AnnoBox` pointing at the box, so it is cleared here at the latest.
LogView::~LogView() { AnnoBox = nullptr; }

void LogView::Show(View view) {
  view_ = view;
  const bool notes = view == View::kNotes;
  boxes_.log.SetVisible(view == View::kLog);
  boxes_.big.SetVisible(notes && !InDualLayout());
  boxes_.upper.SetVisible(notes && InDualLayout());
  boxes_.lower.SetVisible(notes && InDualLayout());
}

void LogView::Switch() {
  if (view_ != View::kLog) return Show(View::kLog);
  Show(View::kNotes);
  // The focus is set after `Show` has made the box visible.
  BoxOf(InDualLayout() ? Pane::kUpper : Pane::kBig).SetFocus();
}

GraphNotes LogView::Notes() const {
  return {boxes_.big.Text(), boxes_.upper.Text(), boxes_.lower.Text()};
}

void LogView::SetNotes(const GraphNotes& notes) {
  boxes_.big.SetText(notes.big);
  boxes_.upper.SetText(notes.upper);
  boxes_.lower.SetText(notes.lower);
}

void LogView::ClearNotes(const forms::Control& button) {
  // Cancel gives an empty list, and then no note is cleared.
  for (const Pane pane : AskForPanes(button, PaneCount::kOneOrBoth)) BoxOf(pane).SetText("");
}

forms::TextArea& LogView::BoxOf(Pane pane) const {
  return pane == Pane::kBig ? boxes_.big : pane == Pane::kUpper ? boxes_.upper : boxes_.lower;
}

}  // namespace quorvel
