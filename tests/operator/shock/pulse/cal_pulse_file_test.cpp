/*
 * Feeds small texts to `ParseCalPulse`, lays the records out with `LoadCalPulse` and compares the
 * two views with hand-worked numbers. Faulty texts must come back as a `CalPulseFault` with its
 * exact reason. The last test goes through the disk, writing the file that `CalPulseFile` names
 * and reading it back with `ReadCalPulse`.
 */
#include "operator/shock/pulse/cal_pulse_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

/// A target and a drive view of the engine's size, filled with a built-in pulse.
struct Views {
  // The 9 marks samples that nothing has written. It is neither zero nor a product of the test
  // data, so a write past the frame shows up.
  std::vector<float> target = std::vector<float>(131073, 9.0F);
  std::vector<float> drive = std::vector<float>(131073, 9.0F);

  // Target samples are multiplied by -1 and drive samples by 130, so a record of 0.5,-1 becomes
  // -0.5 and -130.
  void Load(const CalPulse& pulse) { LoadCalPulse(pulse, -1, 130, target, drive); }
};

// Records a test failure on a fault but goes on with an empty pulse, so the checks that follow
// still run.
CalPulse Parsed(std::string_view contents) {
  auto result = ParseCalPulse(contents);
  if (auto* fault = std::get_if<CalPulseFault>(&result)) ADD_FAILURE() << fault->reason;
  return std::get_if<CalPulse>(&result) ? std::get<CalPulse>(result) : CalPulse{};
}

TEST(ShockCalPulse, RecordsAreTargetAndDriveScaledAndTheRestOfTheFrameZero) {
  Views views;
  views.Load(Parsed("1, 2\r\n 0.5 ,-1\r\n0,2.5E-1\r\n"));
  EXPECT_EQ(views.target[0], -1);
  EXPECT_EQ(views.target[1], -0.5F);
  EXPECT_EQ(views.target[2], 0);
  EXPECT_EQ(views.drive[0], 260);
  EXPECT_EQ(views.drive[1], -130);
  EXPECT_EQ(views.drive[2], 32.5F);
  // Up to `kCalPulseSpan` the old 9s must be overwritten with zeros, or an earlier pulse would
  // linger behind a short one.
  for (size_t i = 3; i < kCalPulseSpan; ++i) {
    ASSERT_EQ(views.target[i], 0) << i;
    ASSERT_EQ(views.drive[i], 0) << i;
  }
  EXPECT_EQ(views.target[kCalPulseSpan], 9.0F);
  EXPECT_EQ(views.drive[kCalPulseSpan], 9.0F);

  // An empty text is a valid pulse of no records, and loading it clears the whole span.
  Views empty;
  empty.Load(Parsed(""));
  EXPECT_EQ(empty.target[0], 0);
  EXPECT_EQ(empty.drive[kCalPulseSpan - 1], 0);
  EXPECT_EQ(empty.drive[kCalPulseSpan], 9.0F);
}

TEST(ShockCalPulse, OnlyTheFramesRecordsAreRead) {
  std::string contents;
  // The targets cycle through 1 to 7, so a record put in the wrong place is likely to show as a
  // wrong value.
  for (int i = 0; i < 70000; ++i) contents += std::to_string(i % 7 + 1) + ",1\r\n";
  // Reading this line would give a fault, and `Parsed` would then fail the test. Passing shows
  // that parsing stops once the frame is full.
  contents += "not a record\r\n";
  const CalPulse pulse = Parsed(contents);
  EXPECT_EQ(pulse.target.size(), kCalPulseRecords);
  Views views;
  views.Load(pulse);
  EXPECT_EQ(views.target[kCalPulseRecords - 1], -float((kCalPulseRecords - 1) % 7 + 1));
  EXPECT_EQ(views.target[kCalPulseRecords], 0);
  EXPECT_EQ(views.drive[kCalPulseRecords], 0);
  EXPECT_EQ(views.target[kCalPulseSpan], 9.0F);
}

TEST(ShockCalPulse, AFileThatCannotServeIsToldAndLoadsNothing) {
  const struct {
    const char* contents;
    const char* reason;
  } cases[] = {
      {"1,2\r\n3\r\n", "line 2 does not hold a target and a drive sample"},
      {"1,2\r\nx,4\r\n", "line 2 does not hold a target and a drive sample"},
      {"1,2,3\r\n", "line 1 does not hold a target and a drive sample"},
      {"1,1E999\r\n", "line 1 does not hold a target and a drive sample"},
      {"1,2\r\n\r\n3,4\r\n", "line 2 is empty"},
      // Cut inside the last number: 4 is a whole number, but not the one that was written.
      {"1,2\r\n3,4", "line 2 is cut short: the file ends inside it"},
      {"1,2\r\n3,4\r", "line 2 is cut short: the file ends inside it"},
  };
  for (const auto& [contents, reason] : cases) {
    const auto result = ParseCalPulse(contents);
    ASSERT_TRUE(std::holds_alternative<CalPulseFault>(result)) << contents;
    EXPECT_EQ(std::get<CalPulseFault>(result).reason, reason);
  }
  // A bare line feed ends a record too, and blank lines are accepted at the end, unlike the one
  // between two records above.
  EXPECT_EQ(Parsed("1,2\n3,4\n\r\n\n").target.size(), 2);

  const auto missing = ReadCalPulse(support::Sandbox() / "TPCalPulse.dat");
  ASSERT_TRUE(std::holds_alternative<CalPulseFault>(missing));
  EXPECT_EQ(std::get<CalPulseFault>(missing).reason, "it cannot be read");
}

TEST(ShockCalPulse, ReadFromTheApplicationFolder) {
  std::filesystem::create_directories(CalPulseFile().parent_path());
  // Binary mode keeps the CR LF as written on every platform. The stream is a temporary, so it is
  // closed and flushed before the read below.
  std::ofstream(CalPulseFile(), std::ios::binary) << "0.25,-0.5\r\n";
  const auto read = ReadCalPulse(CalPulseFile());
  ASSERT_TRUE(std::holds_alternative<CalPulse>(read));
  EXPECT_EQ(std::get<CalPulse>(read).drive, std::vector<float>{-0.5F});
  EXPECT_EQ(CalPulseFile().filename(), "TPCalPulse.dat");
  EXPECT_EQ(CalPulseFile().parent_path().filename(), "QVUtil");
}

}  // namespace
}  // namespace quorvel
