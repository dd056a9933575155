/*
 * Checks how files are replaced and read, and how the application folder is filled from a folder
 * of defaults. ReplaceFile and PrepareApplicationFolder return an error code, so false means
 * success, while ReadFile returns an empty optional on failure. The files are made under the
 * sandbox's folder.
 */
#include "platform/host/files.h"

#include <gtest/gtest.h>

#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using support::Sandbox;

TEST(Files, AReplacedFileHoldsTheExactBytesAndKeepsItsPermissionsAndLinks) {
  const fs::path file = Sandbox() / "program";
  const fs::path link = Sandbox() / "link";
  const fs::perms owner_only = fs::perms::owner_read | fs::perms::owner_write;
  ASSERT_FALSE(ReplaceFile(file, "a longer, older text"));
  fs::permissions(file, owner_only);
  fs::create_symlink(file, link);

  // The s suffix keeps the bytes after the embedded null. The 11 new bytes are fewer than the old
  // text's, so a leftover tail would show.
  ASSERT_FALSE(ReplaceFile(link, "one\r\n\0two\r\n"s));

  EXPECT_EQ(ReadFile(file), "one\r\n\0two\r\n"s);
  EXPECT_EQ(fs::status(file).permissions(), owner_only);
  EXPECT_TRUE(fs::is_symlink(link));
}

TEST(Files, AFailedWriteIsReportedAndLeavesOnlyTheOldFile) {
  const fs::path file = Sandbox() / "program";
  ASSERT_FALSE(ReplaceFile(file, "old"));

  // Declared outside the block so that the result outlives the full disk, whose effect must end
  // before the checks below.
  std::error_code error;
  {
    support::FullDisk disk(10);
    error = ReplaceFile(file, std::string(100, 'x'));
  }

  EXPECT_TRUE(error);
  EXPECT_TRUE(ReplaceFile(Sandbox() / "missing" / "program", "new"));
  EXPECT_TRUE(ReplaceFile(Sandbox(), "new"));
  EXPECT_EQ(ReadFile(file), "old");
  // One entry means that the failed attempts left no temporary file beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(Sandbox()), {}), 1);
}

TEST(Files, OnlyRegularFilesAreRead) {
  EXPECT_FALSE(ReadFile(Sandbox() / "missing"));
  EXPECT_FALSE(ReadFile(Sandbox()));
  // This device has no end, so a read up to the end of the file would not return.
  EXPECT_FALSE(ReadFile("/dev/zero"));
}

TEST(ApplicationFolder, AStartAddsMissingDefaultsAndKeepsTheOperatorsFiles) {
  const fs::path defaults = Sandbox() / "defaults";
  fs::create_directories(defaults / "QVUtil");
  ASSERT_FALSE(ReplaceFile(defaults / "QVUtil" / "CalInfo", "nominal"));
  ASSERT_FALSE(ReplaceFile(defaults / "QVUtil" / "RanPref", "default"));
  ASSERT_FALSE(PrepareApplicationFolder(defaults));
  ASSERT_FALSE(ReplaceFile(PathOf(Folder::kQVUtil) / "CalInfo", "calibrated"));
  fs::remove(PathOf(Folder::kQVUtil) / "RanPref");

  // The second start finds CalInfo changed and RanPref gone: it must keep the first and copy only
  // the second again.
  ASSERT_FALSE(PrepareApplicationFolder(defaults));

  EXPECT_EQ(ReadFile(Sandbox() / "home/QVUtil/CalInfo"), "calibrated");
  EXPECT_EQ(ReadFile(Sandbox() / "home/QVUtil/RanPref"), "default");
  // The defaults hold no such folder, so the start makes it by itself.
  EXPECT_TRUE(fs::is_directory(Sandbox() / "home/ShockData"));
}

}  // namespace
}  // namespace host
