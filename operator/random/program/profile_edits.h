#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "operator/common/test_program.h"

// The operator's changes to a completed table. Each leaves it completed and as valid as it was.
// `row` is a break point's, or where stated the free row after the last.

namespace quorvel {

/// Why a change was not made, in the operator's words; nothing when it was.
using Refusal = std::optional<std::string>;

/// On the free row this adds a point, at the level of the last.
Refusal EnterFrequency(BreakPointTable& table, int row, std::string_view typed,
                       Resolution resolution);

/// The free row is refused.
Refusal EnterLevel(BreakPointTable& table, int row, std::string_view typed);

// The point stays where it is, and its neighbour's level follows the slope. Below the first point
// lies the start, which no text or "Inf." makes vertical.
Refusal EnterSlopeBelow(BreakPointTable& table, int row, std::string_view typed);
Refusal EnterSlopeAbove(BreakPointTable& table, int row, std::string_view typed);

/// The new point takes `row`: halfway along the segment below, or an octave under the first point.
Refusal InsertPoint(BreakPointTable& table, int row, Resolution resolution);
void DeletePoint(BreakPointTable& table, int row);

Refusal CheckResolution(const BreakPointTable& table, Resolution resolution);

/// For a table that the hand-over has refused.
std::string WhyNotRunnable(const BreakPointTable& table, Resolution resolution);

std::string LevelText(float level);
std::string SlopeText(float slope);

}  // namespace quorvel
