/*
 * Checks that the access file's text is either read back exactly or refused, and that a file which
 * cannot be read is told from one that was never written.
 */
#include "operator/menu/access_table.h"

#include <gtest/gtest.h>

#include "platform/host/password.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"
#include "tests/support/mutations.h"

namespace quorvel {
namespace {

TEST(AccessFile, NoCutOrChangedByteGoesUnnoticed) {
  AccessTable table{.level1_hash = host::HashPassword("tech").value(),
                    .master_hash = host::HashPassword("boss").value()};
  table.all[AcsItem::kRunTest] = false;
  const std::string contents = FormatAccessTable(table);
  // Without this round trip a parser that refuses everything would pass the loops below.
  ASSERT_EQ(ParseAccessTable(contents), table);

  for (size_t at = 0; at < contents.size(); ++at) {
    EXPECT_FALSE(ParseAccessTable(contents.substr(0, at))) << at;
    std::string changed = contents;
    // Flipping the lowest bit always gives another byte and keeps the length, so the length alone
    // cannot betray the change.
    changed[at] ^= 1;
    EXPECT_FALSE(ParseAccessTable(changed)) << at;
  }
  EXPECT_FALSE(ParseAccessTable(text::ReplaceAll(contents, table.master_hash, "")));
}

TEST(AccessFile, NoDamagedCopyPassesForATable) {
  AccessTable table{.level1_hash = host::HashPassword("tech").value()};
  table.level1[AcsItem::kSaveProgram] = false;
  for (const auto& [what, contents, cut] : support::Mutants(FormatAccessTable(table), 90)) {
    // A table that is read is one that could have been saved, byte for byte.
    if (const std::optional<AccessTable> read = ParseAccessTable(contents)) {
      EXPECT_EQ(FormatAccessTable(*read), contents) << what;
    }
  }
}

TEST(AccessFile, OnlyAFileThatIsNotThereMeansANewInstallation) {
  ASSERT_FALSE(host::PrepareApplicationFolder());
  EXPECT_EQ(ReadAccessFile(), AccessTable{});

  // Opening a dangling link fails just as a missing file does, yet something stands at the path,
  // so it must not count as a new installation.
  std::filesystem::create_symlink("/nonexistent/share/Access", AccessFile());
  EXPECT_FALSE(ReadAccessFile());

  std::filesystem::remove(AccessFile());
  std::filesystem::create_directory(AccessFile());
  EXPECT_FALSE(ReadAccessFile());
}

// Equal hashes would show that two levels share a password; it also means that tests must ask
// LevelOf instead of comparing hashes.
TEST(AccessFile, TheSamePasswordNeverGivesTheSameHash) {
  EXPECT_NE(host::HashPassword("boss").value(), host::HashPassword("boss").value());
}

}  // namespace
}  // namespace quorvel
