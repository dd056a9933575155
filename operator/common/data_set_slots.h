#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/forms/control.h"

// A run keeps ten data sets: the one of the last stop, and nine that the operator stores.

namespace quorvel {

inline constexpr int kSlotCount = 10;
inline constexpr int kLastStopSlot = 0;
inline constexpr int kFirstOperatorSlot = 1;

/// A store that is logged writes this, and the number text of its slot.
inline constexpr std::string_view kStoreComment = "Log Data ";

/// The slots that the lines of a log name as stored, each once, in order.
std::vector<int> SlotsLoggedAsStored(std::string_view log);

/// The first free one of the operator's slots from `from` on.
std::optional<int> NextFreeSlot(int from, const std::function<bool(int slot)>& is_free);

enum class SlotUse { kRecall, kOverwrite };

/// The menu of the slots, below `button`. That of the last stop cannot be overwritten.
std::optional<int> AskForSlot(const forms::Control& button, SlotUse use);

}  // namespace quorvel
