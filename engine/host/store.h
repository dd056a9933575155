#pragma once

#include <functional>
#include <string>

#include "engine/host/reporter.h"
#include "platform/host/settings.h"

// Inside this room: its way into the settings store.

namespace dravek {

inline std::string MachineKey(const std::string& path) { return "HKEY_LOCAL_MACHINE\\" + path; }
inline std::string UserKey(const std::string& path) { return "HKEY_CURRENT_USER\\" + path; }

/// Makes the change, or reports that `what` could not be done and why.
inline bool ChangeStore(const std::string& what, const Reporter& report,
                        const std::function<void(host::Settings&)>& change) {
  const std::error_code error = host::ChangeSettings(change);
  if (error) {
    report("Could not " + what + " in " + host::SettingsFile().string() + ": " + error.message());
  }
  return !error;
}

}  // namespace dravek
