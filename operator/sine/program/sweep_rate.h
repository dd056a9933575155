#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operator/sine/program/break_point.h"

// The sweep rate is stored in one unit for each mode, and shown and typed in the unit of the
// operator's choice. A cycle runs from the first break point to the last and back.

namespace quorvel {

/// In the order of `SwpMode`.
std::vector<std::string> SweepModeNames();
/// Any text that names no other mode is Log.
SwpMode SweepModeNamed(const std::string& typed);

/// The rate is a time at each point.
constexpr bool Dwells(SwpMode mode) { return mode != SwpMode::kLog && mode != SwpMode::kLinear; }

SwpRateUnit DefaultRateUnit(SwpMode mode);
/// The settings' unit, or what stands in for it if their mode has no such unit.
SwpRateUnit RateUnitInForce(const ProgramSettings& settings);
SwpRateUnit NextRateUnit(const ProgramSettings& settings);
std::string RateUnitCaption(const ProgramSettings& settings);

std::string RateText(const ProgramSettings& settings, SineProfile profile);
/// Only rates that the profile allows; "<" marks the least value and ">" the greatest.
std::vector<std::string> RateChoices(const ProgramSettings& settings, SineProfile profile);

/// The values are the numbers of their messages.
enum class RateFault { kTooFast = 7030, kDwellTooShort, kTooSlow, kNoCycle };

/// Stores the rate that was typed, unless there is a fault. LimitRate must follow.
std::optional<RateFault> EnterRate(ProgramSettings& settings, const std::string& typed,
                                   SineProfile profile);
/// Brings a rate that the servo could not follow to the limit.
std::optional<RateFault> LimitRate(ProgramSettings& settings, SineProfile profile);

}  // namespace quorvel
