#pragma once

// The two modes that open no device. Both throw `DeviceError` on a computer that has none.

namespace dravek {

/// "setup": records the devices it recognises, and configures the workstation. Needs no display.
void RunSetup();

/// "View": lets the operator choose the devices in a dialog, and records the choice.
void RunView();

}  // namespace dravek
