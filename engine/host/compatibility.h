#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/host/card_family.h"
#include "engine/host/reporter.h"
#include "platform/host/system_version.h"

namespace dravek {

struct HostSystem {
  int major_version = host::kSystemMajorVersion;
  std::string layer;  ///< The compatibility layer recorded for the engine; empty for none.
};

/// The first step of start-up. On a system that needs a compatibility layer, it records one for the
/// next start, reports that, and returns nothing: the engine must exit.
std::optional<HostSystem> CheckHostSystem(const Reporter& report,
                                          int major_version = host::kSystemMajorVersion);

/// Turns full acceleration on for the cards that need it, where `system` and `card` call for that.
/// Returns the texts of the warning boxes to show. Not for the demonstration modes.
std::vector<std::string> AccelerationFix(const HostSystem& system, const CardFamily& card,
                                         const Reporter& report);

}  // namespace dravek
