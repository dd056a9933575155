#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "operator/common/test_program.h"

// The shaker file (.vib): the items of a vibration system on one line.

namespace quorvel {

/// Lays the file over `system`. An old file that ends before the shock rating gives what it has,
/// and normal polarity, clipping and no sine reset; a file that ends sooner is refused. A shock
/// test takes nothing that comes after the polarity. False, with `system` untouched, when the file
/// cannot be read, is no shaker file, or holds a number that no entry takes; `why`, when given,
/// then says which, if it can.
[[nodiscard]] bool ReadVsysFile(const std::filesystem::path& file, TestKind kind,
                                VibrationSystem& system, std::string* why = nullptr);

[[nodiscard]] std::error_code WriteVsysFile(const std::filesystem::path& file,
                                            const VibrationSystem& system);

}  // namespace quorvel
