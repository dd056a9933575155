#pragma once

#include "operator/common/test_record.h"
#include "operator/graphs/run/run_graphs.h"
#include "platform/forms/entries.h"
#include "platform/forms/form.h"

namespace quorvel {

constexpr int NoteLineLimit(Pane pane) { return pane == Pane::kBig ? 12 : 6; }

/// The place on a run screen that shows either the test log or the notes of the layout's graphs.
class LogView {
 public:
  struct Boxes {
    forms::TextArea& log;
    forms::TextArea& big;
    forms::TextArea& upper;
    forms::TextArea& lower;
  };

  /// Takes the focus and key events of the three notation boxes.
  LogView(forms::Form& screen, const Boxes& boxes);
  ~LogView();

  enum class View { kLog, kNotes, kNeither };
  View Current() const { return view_; }
  void Show(View view);
  /// After a change of layout.
  void Refresh() { Show(view_); }
  /// From the log to the notes, ready for typing, or back.
  void Switch();

  GraphNotes Notes() const;
  void SetNotes(const GraphNotes& notes);
  /// In the dual layout it asks which, in a menu below `button`.
  void ClearNotes(const forms::Control& button);

 private:
  forms::TextArea& BoxOf(Pane pane) const;

  Boxes boxes_;
  View view_ = View::kLog;
};

}  // namespace quorvel
