/*
 * Checks the settings store, a tree of keys with typed values kept in one text file. ReadSettings
 * gives a copy of what is stored; ChangeSettings reads the file, lets the caller's function alter
 * the store and writes it back, returning an error code that is false on success. The tests cover
 * exact round trips, lines edited by hand, failures and two processes writing at once.
 */
#include "platform/host/settings.h"

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "tests/support/sandbox.h"

namespace {

using host::ChangeSettings;
using host::ReadSettings;
using host::Settings;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Settings, AwkwardNamesAndValuesComeBackExactly) {
  Settings written;
  // Texts that look like the file's own syntax: \"12\" could return as a number, \"hex:00\" as
  // bytes and \"[x]\" as a key heading. The spaces and line breaks at risk are those a line-based
  // reader would trim or split.
  for (const std::string text :
       {"", " hw:CARD=PCH,DEV=0 ", "two\r\nlines", "\"", "50%41", "[x]", "12", "hex:00"}) {
    written.Set("Key\\" + text, text, text);
  }
  written.Set("Key", "number", 4294967295u);
  written.Set("Key", "bytes", host::Bytes{0, 10, 255});
  written.Set("Key", "no bytes", host::Bytes{});
  written.CreateKey("Empty");

  ASSERT_FALSE(ChangeSettings([&](Settings& store) { store = written; }));
  EXPECT_EQ(ReadSettings(), written);
  EXPECT_EQ(ReadSettings().Number("Key", "number"), 4294967295u);
  // Types are strict: a number is not handed out as text.
  EXPECT_FALSE(ReadSettings().Text("Key", "number"));
}

TEST(Settings, AKeyExistsThroughThoseBelowIt) {
  Settings store;
  for (const char* key : {R"(A\B\C)", R"(A\B 2)", R"(A\B\D)", R"(AB\E)"}) store.CreateKey(key);
  // B appears once although two keys lie below it. It comes before \"B 2\" even though, as whole
  // paths, A\\B 2 sorts before A\\B\\C, a space being less than a backslash. AB\\E shares only a
  // letter with A and does not count.
  EXPECT_THAT(store.Subkeys("A"), ElementsAre("B", "B 2"));
  EXPECT_TRUE(store.HasKey(R"(A\B)"));
  EXPECT_FALSE(store.HasKey(R"(A\E)"));
}

TEST(Settings, AHandEditedFileLosesNothing) {
  std::filesystem::create_directories(host::ApplicationFolder());
  // The three values differ in kind: a number with a space after it is still read, half a byte is
  // not valid hex, and 4294967296 is one more than 32 bits hold. The last two must survive the
  // rewrite as they stand.
  ASSERT_FALSE(host::ReplaceFile(host::SettingsFile(),
                                 "; a note\n[Key]\nflag=1 \nbroken=hex:0\nbig=4294967296"));
  ASSERT_FALSE(ChangeSettings([](Settings& store) { store.Set("Key", "new", 2u); }));

  EXPECT_EQ(ReadSettings().Number("Key", "flag"), 1u);
  EXPECT_FALSE(ReadSettings().Number("Key", "big"));
  EXPECT_THAT(host::ReadFile(host::SettingsFile()).value(),
              AllOf(HasSubstr("; a note"), HasSubstr("broken=hex:0"), HasSubstr("big=4294967296")));
}

TEST(Settings, FailuresAreReportedAndChangeNothing) {
  const auto set_to = [](uint32_t value) {
    return ChangeSettings([value](Settings& store) { store.Set("Key", "value", value); });
  };
  ASSERT_FALSE(set_to(1));
  {
    const support::FullDisk full;
    EXPECT_TRUE(set_to(2));
  }
  EXPECT_EQ(ReadSettings().Number("Key", "value"), 1u);

  std::filesystem::remove(host::SettingsFile());
  // A folder in the file's place exists but cannot be read, which must not be confused with a
  // store that is not there yet.
  std::filesystem::create_directory(host::SettingsFile());
  std::error_code error;
  ReadSettings(error);
  EXPECT_TRUE(error);
  // If the function were given an empty store, writing it back would wipe out the settings that
  // could not be read.
  EXPECT_TRUE(ChangeSettings([](Settings&) { FAIL() << "An unread store was taken as empty"; }));
}

TEST(Settings, TwoProcessesLoseNoneOfEachOthersChanges) {
  constexpr uint32_t kEach = 25;
  const auto count_up = [](Settings& store) {
    // A read followed by a write: if both processes read 7 before either wrote, both would store 8
    // and one step would be lost.
    store.Set("Key", "count", store.Number("Key", "count").value_or(0) + 1);
  };
  const pid_t other = ::fork();
  for (uint32_t i = 0; i < kEach; ++i) EXPECT_FALSE(ChangeSettings(count_up));
  // The child must leave here, or it would go on to run the remaining tests a second time. Failed
  // checks in it stay in its own process, so the total of 50 is what the parent judges by.
  if (other == 0) ::_exit(0);
  ::waitpid(other, nullptr, 0);
  EXPECT_EQ(ReadSettings().Number("Key", "count"), 2 * kEach);
}

}  // namespace
