#pragma once

#include <string>

#include "platform/host/diagnostics.h"

namespace dravek {

/// Takes every error and diagnostic text of the engine. It shows nothing and never blocks.
inline void EngineReport(const std::string& text) { host::WriteDiagnostic("Dravek: " + text); }

}  // namespace dravek
