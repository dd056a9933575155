#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace host {

/// The bytes of a regular file, or nothing when it cannot be read to its end.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

/// Whether `ReplaceFile` makes the folder's new entry durable before it returns. A flush of a
/// folder costs as much as one of a file, so many files in one folder share one `FlushFoldersOf`.
enum class FolderFlush { kNow, kByCaller };

/// Gives `file` exactly these bytes, or leaves it as it was and returns the reason. A crash or a
/// power cut leaves the old contents or the new, never a mixture; with `kByCaller` it may leave the
/// old ones until `FlushFoldersOf` has run. An existing file keeps its permissions, and a link is
/// written through.
[[nodiscard]] std::error_code ReplaceFile(const std::filesystem::path& file,
                                          std::string_view contents,
                                          FolderFlush folder = FolderFlush::kNow);

/// Makes the replacements of these files durable: one flush of each folder that holds them, or
/// their links' targets.
void FlushFoldersOf(std::span<const std::filesystem::path> files);

}  // namespace host
