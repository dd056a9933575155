#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace host {

/// The bytes of a regular file, or nothing when it cannot be read to its end.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

/// Gives `file` exactly these bytes, or leaves it as it was and returns the reason. A crash or a
/// power cut leaves the old contents or the new, never a mixture. An existing file keeps its
/// permissions, and a link is written through.
[[nodiscard]] std::error_code ReplaceFile(const std::filesystem::path& file,
                                          std::string_view contents);

}  // namespace host
