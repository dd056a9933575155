/*
 * Refuses a further line in a notation box once its carriage returns show that it is full, and
 * puts the focus back there.
 */
#include "operator/graphs/annotation.h"

#include <algorithm>

#include "platform/forms/dialogs.h"
#include "platform/text/numbers.h"

namespace quorvel {

bool AnnoLineLimit(int max_lines) {
  forms::Entry* box = AnnoBox;
  if (!box || std::ranges::count(box->Text(), '\r') + 1 < max_lines) return true;
  forms::MsgBox({text::Str(max_lines) + " Lines maximum on this graph notation field"});
  box->SetFocus();
  return false;
}

}  // namespace quorvel
