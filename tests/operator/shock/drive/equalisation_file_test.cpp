/*
 * Checks how equalisation files are written, read and defaulted, on real files in the test's
 * sandbox folder. An equalisation is a flat run of floats, two to a bin, and becomes one
 * CRLF-ended text line per bin: 32768 lines in Eq08, 65536 in Eq15. Calls hand back a fault that
 * tests false on success, so ASSERT_FALSE means that the step worked. Reading must be all or
 * nothing, while loading for an engine start must always leave a usable buffer.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "operator/shock/drive/equalisation_file.h"
#include "platform/host/files.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using support::Sandbox;
using Kind = EqFileFault::Kind;

std::string Repeated(std::string_view line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

/// A captured equalisation of `bins` bins, with every kind of number a capture gives.
std::vector<float> Captured(int32_t bins) {
  std::vector<float> eq(2 * bins);
  for (int32_t i = 0; i < bins; ++i) {
    eq[2 * i] = 1.0F / (1 + 0.37F * static_cast<float>(i));
    eq[2 * i + 1] = -0.01F * static_cast<float>(i % 17) + 3E-9F * static_cast<float>(i);
  }
  // Overwrites bins 1 and 2 with the hard cases for the text form: a tiny value that needs an
  // exponent, the largest float, a fraction without a leading zero, and a seven-digit negative.
  eq[2] = 1E-7F;
  eq[3] = std::numeric_limits<float>::max();
  eq[4] = 0.5F;
  eq[5] = -123456.7F;
  return eq;
}

TEST(EqualisationFile, AFirstStartAddsUnityFilesForBothFramesAndOverwritesNone) {
  const fs::path folder = Sandbox();
  ASSERT_FALSE(AddMissingEqFiles(folder));
  EXPECT_EQ(host::ReadFile(folder / "Eq08"), Repeated(" 1.00001, 0\r\n", 32768));
  EXPECT_EQ(host::ReadFile(folder / "Eq15"), Repeated(" 1.00001, 0\r\n", 65536));

  const std::vector<float> eq = Captured(32768);
  ASSERT_FALSE(WriteEqFile(folder / "Eq08", eq, 32768));
  // With Eq08 holding a capture and Eq15 gone, the second call must fill the gap without resetting
  // the capture to unity.
  fs::remove(folder / "Eq15");
  ASSERT_FALSE(AddMissingEqFiles(folder));
  EXPECT_EQ(host::ReadFile(folder / "Eq08"), EqFileText(eq, 32768));
  EXPECT_EQ(host::ReadFile(folder / "Eq15"), Repeated(" 1.00001, 0\r\n", 65536));
}

TEST(EqualisationFile, ACaptureReadsBackExactlyInEachFrame) {
  for (const bool long_frame : {false, true}) {
    const int32_t bins = EqFileBins(long_frame);
    const fs::path file = EqFilePath(Sandbox(), long_frame);
    const std::vector<float> eq = Captured(bins);
    ASSERT_FALSE(WriteEqFile(file, eq, bins));

    // The engine's view: one element more than the long frame's pairs.
    std::vector<float> view(131073, -7);
    ASSERT_FALSE(ReadEqFile(file, view, bins));
    // Seven digits, as the file has always held: within half a unit of the seventh digit, and the
    // single nearest to that.
    for (size_t i = 0; i < eq.size(); ++i) ASSERT_NEAR(view[i], eq[i], 6E-7 * std::abs(eq[i])) << i;
    // The short frame fills 65536 floats and the long one 131072, so index 2 * bins exists in both
    // and must still hold the -7 put there.
    EXPECT_EQ(view[2 * bins], -7) << "beyond the frame";
  }
  const std::string text = *host::ReadFile(EqFilePath(Sandbox(), false));
  EXPECT_THAT(text, testing::StartsWith(" 1, 0\r\n 1E-07, 3.402823E+38\r\n .5,-123456.7\r\n"));
}

TEST(EqualisationFile, ABadOrCutFileIsRefusedAndChangesNothing) {
  const fs::path file = Sandbox() / "Eq08";
  const std::string good = Repeated(" 1.00001, 0\r\n", 32768);
  struct Case {
    const char* what;
    std::string contents;
    Kind kind;
    int64_t line;
  };
  // Each unity line has 13 characters, so half the file is exactly 16384 whole lines and is merely
  // short. Dropping 4 characters leaves the last line as " 1.00001," and so malformed at 32768.
  // The bad lines stand before a full good file, so that a shortage of lines cannot be the cause.
  const Case cases[] = {
      {"cut", good.substr(0, good.size() / 2), Kind::kShort, 0},
      {"cut in a line", good.substr(0, good.size() - 4), Kind::kMalformed, 32768},
      {"empty", "", Kind::kShort, 0},
      {"letters", " 1.00001, 0\r\nabc, 0\r\n" + good, Kind::kMalformed, 2},
      {"no comma", " 1.00001 0\r\n" + good, Kind::kMalformed, 1},
      {"three numbers", " 1, 0, 2\r\n" + good, Kind::kMalformed, 1},
      {"beyond a single", " 1E39, 0\r\n" + good, Kind::kMalformed, 1},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the contents are on disk before
    // the read.
    std::ofstream(file, std::ios::binary) << c.contents;
    std::vector<float> eq(65536, 3);
    const EqFileFault fault = ReadEqFile(file, eq, 32768);
    EXPECT_EQ(fault.kind, c.kind) << c.what;
    EXPECT_EQ(fault.line, c.line) << c.what;
    EXPECT_THAT(fault.Describe(file), testing::HasSubstr(file.string())) << c.what;
    EXPECT_EQ(eq, std::vector<float>(65536, 3)) << c.what;
  }
  std::vector<float> eq(65536, 3);
  EXPECT_EQ(ReadEqFile(Sandbox() / "Eq15", eq, 32768).kind, Kind::kMissing);
  EXPECT_EQ(ReadEqFile(Sandbox(), eq, 32768).kind, Kind::kUnreadable);
}

TEST(EqualisationFile, AnEngineStartWithoutAGoodFileOpensWithUnityAndSaysWhy) {
  std::vector<float> view(131072, -3);
  const std::vector<float> unity = [] {
    std::vector<float> eq(131072);
    FillUnityEqualisation(eq);
    return eq;
  }();
  EXPECT_EQ(LoadEqualisation(Sandbox(), true, false, view).kind, Kind::kMissing);
  EXPECT_EQ(view, unity);

  const std::vector<float> eq = Captured(32768);
  ASSERT_FALSE(WriteEqFile(Sandbox() / "Eq08", eq, 32768));
  // Eq15 is still missing here, as it was for the kMissing result above; only the third argument
  // differs.
  EXPECT_FALSE(LoadEqualisation(Sandbox(), true, true, view)) << "demonstration reads no file";
  EXPECT_EQ(view, unity);
  EXPECT_FALSE(LoadEqualisation(Sandbox(), false, false, view));
  EXPECT_NEAR(view[5], eq[5], 0.1);
  // Eq08 covers only the first 65536 floats; the first one past them must be unity.
  EXPECT_EQ(view[2 * 32768], unity[2 * 32768]);

  std::ofstream(Sandbox() / "Eq08", std::ios::binary) << " 1.00001, 0\r\n";
  EXPECT_EQ(LoadEqualisation(Sandbox(), false, false, view).kind, Kind::kShort);
  EXPECT_EQ(view, unity);
}

TEST(EqualisationFile, AFailedWriteIsReportedAndKeepsTheOldFile) {
  const fs::path file = Sandbox() / "Eq08";
  ASSERT_FALSE(AddMissingEqFiles(Sandbox()));
  const std::vector<float> eq = Captured(32768);
  {
    // The disk limit lasts only for this block, so the old file is compared after it ends.
    support::FullDisk disk(1000);
    EXPECT_TRUE(WriteEqFile(file, eq, 32768));
    EXPECT_TRUE(AddMissingEqFiles(Sandbox() / "missing"));
  }
  EXPECT_EQ(host::ReadFile(file), Repeated(" 1.00001, 0\r\n", 32768));
  EXPECT_TRUE(WriteEqFile(file, eq, 32769)) << "more bins than the equalisation holds";
}

}  // namespace
}  // namespace quorvel
