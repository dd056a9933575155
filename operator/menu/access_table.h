#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "operator/common/access_rights.h"

namespace quorvel {

/// Who may do what. As made, it is the table of a new installation.
struct AccessTable {
  Rights all = Rights::Testing();
  Rights level1 = Rights::Testing();

  /// Empty until a password is set. Until then nothing opens Level 1, and the empty password opens
  /// Master.
  std::string level1_hash;
  std::string master_hash;

  Rights RightsOf(AccessLevel level) const;

  /// The level that `password` opens, if any.
  std::optional<AccessLevel> LevelOf(const std::string& password) const;

  bool operator==(const AccessTable&) const = default;
};

std::string FormatAccessTable(const AccessTable& table);

/// Nothing unless `contents` are exactly what `FormatAccessTable` gave.
std::optional<AccessTable> ParseAccessTable(std::string_view contents);

std::filesystem::path AccessFile();

/// Without a file, the table of a new installation. Nothing when the file is damaged or unreadable.
std::optional<AccessTable> ReadAccessFile();

[[nodiscard]] std::error_code WriteAccessFile(const AccessTable& table);

/// The table in force. Without one nothing is granted and no password opens anything.
inline std::optional<AccessTable> AcsTbl;

}  // namespace quorvel
