#pragma once

#include <filesystem>

#include "platform/host/print_queue.h"
#include "platform/host/system_version.h"

namespace quorvel {

/// Any timer or handler may run meanwhile, and may wait in its turn.
void WaitSecs(int seconds);

/// Whether the interface unit reports the drive cut off, now or after a second. If it does not,
/// this waits a second more before it says no. The caller's serial poll must keep `UnitReply`
/// fresh.
bool WaitUnitReady();

/// Tone settings on the mixer's scale of 0 to 65535.
inline constexpr int BassDefault = 33161;
inline constexpr int TrebleDefault = 37355;

/// Whether it is a file that can be opened for reading.
bool FileExists(const std::filesystem::path& file);

using host::IsWin10;
using host::PrinterJobCount;

}  // namespace quorvel
