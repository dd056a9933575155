#include "operator/common/data_set_slots.h"

#include <algorithm>

#include "operator/common/choice_menu.h"

namespace quorvel {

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
