#include <gtest/gtest.h>

#include "operator/common/program_files.h"
#include "operator/common/test_state.h"
#include "operator/random/reference/settings.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/strings.h"
#include "tests/support/sandbox.h"

// A random program file that holds a break point that the editor's entries would not take loaded,
// showed a wrong overall level, and only Test refused it.

namespace quorvel {
namespace {

/// The shipped preference program with line `number`, counted from 1, made `item`.
std::string ShippedWith(int number, const std::string& item) {
  const std::string shipped = host::ReadFile(host::DataFolder() / "QVUtil" / "RanPref").value();
  std::string edited;
  int line = 0;
  for (const std::string_view text : text::Lines(shipped)) {
    edited += (++line == number ? item : std::string(text)) + text::kCrLf;
  }
  return edited;
}

TEST(RandomProgramFile, ANumberThatNoEntryTakesIsRefusedAsTheFileIsRead) {
  ASSERT_FALSE(host::PrepareApplicationFolder());
  SetEntryCheck(TestKind::kRandom, RandomEntryFault);
  forms::Driver driver;
  PgmPath = PreferenceFile(TestKind::kRandom);
  ASSERT_TRUE(ReadRanPgm());

  // Rows 1 and 2 of the profile are 20 Hz at 0.01 g²/Hz and 80 Hz at 0.04 g²/Hz.
  const struct {
    int line;
    const char* item;
    const char* reason;  ///< Nothing when the file is taken.
  } edits[] = {
      {4, "1E+30", "Break point 1's frequency of 1E+30 Hz lies outside"},
      {7, "5000", "Break point 2's frequency of 5000 Hz lies outside"},
      {7, "15", "Break point 2's frequency of 15 Hz is not above the one before it"},
      {6, "500", "Break point 1's level of 500 g²/Hz lies outside"},
      {4, "1E+39", "It holds 1E+39 where a number belongs"},
      {7, "79.5", nullptr},
      // Limits, a pretest level and a band that no entry makes, and that Test would move.
      {204, "0", "The alarm limit of 0 dB lies outside 0.5 to 19.5 dB"},
      {207, "1E+30", "The abort limit of 1E+30 dB lies outside 1 to 20 dB"},
      {213, "-40", "The pretest level of -40 dB lies outside -20 to 0 dB"},
      {210, "7", "The detection band of 7 % is none of those offered"},
      {210, "20", nullptr},
  };
  for (const auto& [line, item, reason] : edits) {
    SCOPED_TRACE(std::to_string(line) + ": " + item);
    const TestProgram before = Program;
    PgmPath = support::Sandbox() / "program";
    ASSERT_FALSE(host::ReplaceFile(PgmPath, ShippedWith(line, item)));
    if (reason) driver.ExpectBox(reason);
    EXPECT_EQ(ReadRanPgm(), reason == nullptr);
    EXPECT_EQ(Program == before, reason != nullptr);
  }
  SetEntryCheck(TestKind::kRandom, nullptr);
}

}  // namespace
}  // namespace quorvel
