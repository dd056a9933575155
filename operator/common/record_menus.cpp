/*
 * Puts up short menus below a button and gives back the choice made. Each function hands AskBelow
 * a table that pairs an answer with a control name and a caption, and leaves acting on the answer
 * to its caller.
 */
#include "operator/common/record_menus.h"

#include "operator/common/choice_menu.h"

namespace quorvel {

std::optional<DataAction> AskDataManager(const forms::Control& button,
                                         const DataManagerOffers& offers) {
  // Store and recall share one place in the menu and one control name, so only one goes in: store
  // whenever offers.store is set, whatever offers.recall says.
  const Offer<DataAction> store{DataAction::kStore, "PrintLogData", "&Log Data"};
  const Offer<DataAction> recall{DataAction::kRecall, "PrintLogData", "&Recall Data",
                                 offers.recall};
  return AskBelow<DataAction>(
      button,
      {{DataAction::kPrint, "PrintGphNow", "Print Graph &Now", offers.print},
       {DataAction::kCopy, "PrintClipboard", "Graph to C&lipboard", offers.copy},
       offers.store ? store : recall},
      "PrintCancel");
}

std::optional<ClearChoice> AskBeforeClearing(const forms::Control& button) {
  return AskBelow<ClearChoice>(
      button,
      {{ClearChoice::kClear, "ClrTstDta", "Clear Log and &All Last Test Data"},
       {ClearChoice::kSaveFirst, "ClrSaveData", "&Save This Test Before Clearing"}},
      "ClrCncl");
}

std::optional<StoredTest> AskWhichTest(const forms::Control& button) {
  return AskBelow<StoredTest>(button,
                              {{StoredTest::kSaved, "LogRclPrev", "&Saved Test"},
                               {StoredTest::kLast, "LogRclLast", "&Last Test"}},
                              "LogRclCncl");
}

}  // namespace quorvel
