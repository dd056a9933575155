#pragma once

#include "engine/host/reporter.h"

namespace dravek {

/// The work of the "setup" mode: gives the workstation, for good, a plain desktop with no screen
/// saver and no power saving. Keys that the store does not have are skipped.
void SetupWorkstation(const Reporter& report);

}  // namespace dravek
