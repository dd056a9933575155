/*
 * Turns the access table into text and back, keeps it in a file, and answers which rights a level
 * has and which level a password opens. The text holds a heading, one record of two grants per
 * item, the two password hashes and a checksum over all of that. Parsing fills a table, formats it
 * again and accepts it only if the two texts agree, so the writer alone defines the format.
 */
#include "operator/menu/access_table.h"

#include <cstdint>

#include "platform/host/files.h"
#include "platform/host/password.h"
#include "platform/host/paths.h"
#include "platform/text/items.h"

namespace quorvel {
namespace {

constexpr char kHeading[] = "Quorvel access table 1";

/// FNV-1a. It shows up damage; only the file's permissions can keep a forger out.
std::string Checksum(std::string_view bytes) {
  constexpr std::uint32_t kOffsetBasis = 2166136261;
  constexpr std::uint32_t kPrime = 16777619;
  std::uint32_t sum = kOffsetBasis;
  for (const unsigned char byte : bytes) sum = (sum ^ byte) * kPrime;
  return std::to_string(sum);
}

}  // namespace

Rights AccessTable::RightsOf(AccessLevel level) const {
  switch (level) {
    case AccessLevel::kAll: return all;
    case AccessLevel::kLevel1: return level1;
    case AccessLevel::kMaster: return Rights::Everything();
  }
  return {};
}

std::optional<AccessLevel> AccessTable::LevelOf(const std::string& password) const {
  // Master is tried first, so a password that matches both hashes opens Master. Once a master hash
  // is set, the empty password has no special standing here.
  if (master_hash.empty() ? password.empty() : host::PasswordMatches(password, master_hash)) {
    return AccessLevel::kMaster;
  }
  if (host::PasswordMatches(password, level1_hash)) return AccessLevel::kLevel1;
  return std::nullopt;
}

std::string FormatAccessTable(const AccessTable& table) {
  std::string contents = text::Record({kHeading});
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    const auto item = static_cast<AcsItem>(row);
    contents += text::Record({table.all[item], table.level1[item]});
  }
  contents += text::Record({table.level1_hash}) + text::Record({table.master_hash});
  return contents + text::Record({Checksum(contents)});
}

std::optional<AccessTable> ParseAccessTable(std::string_view contents) {
  text::ItemReader reader{std::string(contents)};
  const text::Value granted = true;
  AccessTable table;
  // Steps over the heading unread. The comparison at the end covers it, along with the checksum
  // and any text that follows.
  reader.Skip();
  for (size_t row = 0; row < kAcsItemCount; ++row) {
    const auto item = static_cast<AcsItem>(row);
    table.all[item] = reader.Next() == granted;
    table.level1[item] = reader.Next() == granted;
  }
  table.level1_hash = reader.NextText();
  table.master_hash = reader.NextText();

  // A hash that was lost must not pass for a password that was never set.
  if (FormatAccessTable(table) != contents) return std::nullopt;
  return table;
}

std::filesystem::path AccessFile() { return host::PathOf(host::Folder::kQVUtil) / "Access"; }

std::optional<AccessTable> ReadAccessFile() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Only a path that does not exist counts as a new installation, where the empty password opens
  // Master. `symlink_status` does not follow links, so a link whose target is gone goes on to the
  // read below instead of passing for a missing file.
  if (fs::symlink_status(AccessFile(), ignored).type() == fs::file_type::not_found) {
    return AccessTable{};
  }
  const std::optional<std::string> contents = host::ReadFile(AccessFile());
  return contents ? ParseAccessTable(*contents) : std::nullopt;
}

std::error_code WriteAccessFile(const AccessTable& table) {
  return host::ReplaceFile(AccessFile(), FormatAccessTable(table));
}

}  // namespace quorvel
