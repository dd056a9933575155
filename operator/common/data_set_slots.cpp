/*
 * Finds which data set slots a log names as stored, picks the next free one, and asks the operator
 * for one by menu.
 */
#include "operator/common/data_set_slots.h"

#include <algorithm>
#include <cctype>

#include "operator/common/choice_menu.h"

namespace quorvel {

// "Log Data 3, Log Data 12, Log Data 3" gives just slot 3, since 12 has a second digit.
std::vector<int> SlotsLoggedAsStored(std::string_view log) {
  std::vector<int> slots;
  for (size_t at = log.find(kStoreComment); at != std::string_view::npos;
       at = log.find(kStoreComment, at)) {
    at = log.find_first_not_of(' ', at + kStoreComment.size());
    if (at == std::string_view::npos) break;
    // One digit and no more: nothing else of a line reads as a slot.
    const bool one_digit =
        std::isdigit(static_cast<unsigned char>(log[at])) &&
        (at + 1 == log.size() || !std::isdigit(static_cast<unsigned char>(log[at + 1])));
    if (one_digit) slots.push_back(log[at] - '0');
  }
  // `unique` drops only neighbouring repeats, so the sort must come first.
  std::ranges::sort(slots);
  const auto repeated = std::ranges::unique(slots);
  slots.erase(repeated.begin(), repeated.end());
  return slots;
}

// A `from` below 1 starts at slot 1, so the last stop's slot is never proposed; from 10 on the
// result is empty, as the search does not wrap round.
std::optional<int> NextFreeSlot(int from, const std::function<bool(int)>& is_free) {
  for (int slot = std::max(from, kFirstOperatorSlot); slot < kSlotCount; ++slot) {
    if (is_free(slot)) return slot;
  }
  return std::nullopt;
}

std::optional<int> AskForSlot(const forms::Control& button, SlotUse use) {
  std::vector<Offer<int>> offers;
  for (int slot = kFirstOperatorSlot; slot < kSlotCount; ++slot) {
    const std::string digit = std::to_string(slot);
    offers.push_back({slot, "PrintDS" + digit, "Data Set &" + digit});
  }
  offers.push_back({kLastStopSlot, "PrintDS0", "Last Stop &0", use == SlotUse::kRecall});
  return AskBelow(button, offers, "PrintDSCncl");
}

}  // namespace quorvel
