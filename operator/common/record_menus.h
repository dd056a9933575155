#pragma once

#include <optional>

#include "platform/forms/control.h"

// The menus below the record buttons of a run screen. Each gives nothing on Cancel. Timers run
// while one is open, so a run may have begun or ended by the time it closes.

namespace quorvel {

enum class DataAction { kPrint, kCopy, kStore, kRecall };

struct DataManagerOffers {
  bool print;
  bool copy;
  bool store;  ///< In the place of the recall.
  bool recall;
};

std::optional<DataAction> AskDataManager(const forms::Control& button,
                                         const DataManagerOffers& offers);

enum class ClearChoice { kClear, kSaveFirst };
std::optional<ClearChoice> AskBeforeClearing(const forms::Control& button);

enum class StoredTest { kSaved, kLast };
std::optional<StoredTest> AskWhichTest(const forms::Control& button);

}  // namespace quorvel
