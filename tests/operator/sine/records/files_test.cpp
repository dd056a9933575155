/*
 * Checks the text files of a sine test: the measured data set in its two layouts, the log record
 * and the compensation factors. Most tests format a known value, parse it again, and compare.
 * Others cut or alter the text first and check that the parser reports damage or refuses the file,
 * and that what it does return is finite and, for a data set, not negative. Stored supplies the
 * data set for these tests.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <random>

#include "operator/sine/records/compensation.h"
#include "operator/sine/records/record.h"
#include "platform/text/strings.h"
#include "tests/support/mutations.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::StartsWith;

// Point n has the frequency n + 4, so a row that is lost or shifted shows in its frequency. Point
// 0 is left at zero. The other columns are the same in each row, with a drive of 0.00001 that is
// written in exponent form.
SineDataSet Stored() {
  SineDataSet set{100, 1.5, 0.00001F, 0.25, "3/7/2025", "14:42:00", true, 1.5, 103h + 9s};
  for (int point = 1; point <= 1000; ++point) {
    set.points[point] = {static_cast<float>(point + 4), 1, 0.5, 2, 0.00001F};
  }
  return set;
}

TEST(SineDataSetFile, BothLayoutsReadBackToTheSameSet) {
  const std::string header = " 100, 1.5, 1E-05, .25,3/7/2025,14:42:00,Up,1.5,103:00:09,,,\r\n";
  const std::string last = FormatSineDataSet(Stored(), SineSetLayout::kLastTest);
  const std::string saved = FormatSineDataSet(Stored(), SineSetLayout::kSaved);
  // The last-test layout writes point 0 as a row of zeros, where the saved layout has the column
  // titles and goes straight on to point 1.
  EXPECT_THAT(last, StartsWith(header + " 0, 0, 0, 0, 0,\r\n 5, 1, .5, 2, 1E-05,\r\n"));
  EXPECT_THAT(saved, StartsWith(header + "Freq(Hz),Ch1(g),Ch2(g),Cont(g),Drive,\r\n 5, 1,"));
  EXPECT_THAT(saved, EndsWith("\r\n 1004, 1, .5, 2, 1E-05,\r\n"));
  // Each layout is read and written as the other one, which finds a value that only one of them
  // carries.
  EXPECT_EQ(FormatSineDataSet(ParseSineDataSet(last), SineSetLayout::kSaved), saved);
  EXPECT_EQ(FormatSineDataSet(ParseSineDataSet(saved), SineSetLayout::kLastTest), last);

  // A set without a run still fills 5016 lines in this layout, so the length of a file does not
  // tell whether it holds a test. IsFree has to judge by the values.
  EXPECT_EQ(text::Lines(FormatSineDataSet({}, SineSetLayout::kLastTest)).size(), 5016);
  for (const SineSetLayout layout : {SineSetLayout::kLastTest, SineSetLayout::kSaved}) {
    EXPECT_TRUE(ParseSineDataSet(FormatSineDataSet({}, layout)).IsFree());
  }
}

TEST(SineDataSetFile, ACutFileGivesOnlyWholeRows) {
  const std::string whole = FormatSineDataSet(Stored(), SineSetLayout::kSaved);
  for (size_t length = 0; length < 200; ++length) {
    // The loop uses a member of the returned set, which keeps the whole temporary alive until the
    // loop ends.
    for (const SinePoint& point : ParseSineDataSet(whole.substr(0, length)).points) {
      // The drive is the last value of a row, so it shows whether the row was complete. A row cut
      // within 1E-05 could otherwise be read with a drive of 1.
      ASSERT_EQ(point.drive, point.frequency == 0 ? 0 : 0.00001F) << length;
    }
  }
  EXPECT_EQ(ParseSineDataSet(whole.substr(0, whole.size() / 2)).points[400].frequency, 404);
}

TEST(SineDataSetFile, AValueThatNoRunCanHaveMeasuredMarksTheSetDamagedAndKeepsTheRest) {
  const std::string whole = FormatSineDataSet(Stored(), SineSetLayout::kSaved);
  // Begins as true to show that the parser also clears the flag, and does not merely set it.
  bool damaged = true;
  ParseSineDataSet(whole, &damaged);
  EXPECT_FALSE(damaged);

  // The channel 1 level of point 5, which is " 1,", and the set's own channel 2 level.
  const std::string point5 = "\r\n 9, 1,";
  const std::string channel2 = " 1E-05,";
  // Without this text, find would return npos in the loop below and replace would throw.
  ASSERT_NE(whole.find(point5), std::string::npos);
  const struct {
    const std::string& place;
    std::string replacement;
    float channel2_read, point5_read;
  } cases[] = {
      {point5, "\r\n 9, abc,", 0.00001F, 0}, {point5, "\r\n 9, -1,", 0.00001F, 0},
      {point5, "\r\n 9, nan,", 0.00001F, 0}, {point5, "\r\n 9, 1E+39,", 0.00001F, 0},
      {point5, "\r\n 9, ,", 0.00001F, 0},    {channel2, " 1E+300,", 0, 1},
  };
  // The value that cannot be used reads as 0 and its neighbours stay. 1E+39 and 1E+300 are
  // well-formed numbers, but they lie beyond the largest float, about 3.4E+38.
  for (const auto& [place, replacement, channel2_read, point5_read] : cases) {
    SCOPED_TRACE(replacement);
    std::string contents = whole;
    // Takes the first match. The channel 2 text occurs again as the drive of the rows, but the
    // header comes before them.
    contents.replace(contents.find(place), place.size(), replacement);
    damaged = false;
    const SineDataSet read = ParseSineDataSet(contents, &damaged);
    EXPECT_TRUE(damaged);
    // What could be read stays, so that the operator sees how much is left.
    EXPECT_EQ(read.frequency, 100);
    EXPECT_EQ(read.points[5].frequency, 9);
    EXPECT_EQ(read.points[6].channel1, 1);
    EXPECT_EQ(read.points[1000].frequency, 1004);
    EXPECT_EQ(read.channel2, channel2_read);
    EXPECT_EQ(read.points[5].channel1, point5_read);
  }
}

TEST(SineDataSetFile, AGarbledFileGivesNothingThatCannotBePlotted) {
  // The fixed seed gives the same changes on each run, so a failure can be repeated. They fall in
  // the first 400 characters, which hold the header and the first rows.
  std::mt19937 random(1);
  const std::string_view junk = "-E9\",\r\n\0x.";
  for (int round = 0; round < 100; ++round) {
    std::string contents = FormatSineDataSet(Stored(), SineSetLayout::kSaved);
    for (int change = 0; change < 8; ++change)
      contents[random() % 400] = junk[random() % junk.size()];
    for (const SinePoint& point : ParseSineDataSet(contents).points) {
      for (const float value : {point.frequency, point.channel1, point.control, point.drive}) {
        ASSERT_TRUE(std::isfinite(value) && value >= 0) << contents.substr(0, 400);
      }
    }
  }
}

TEST(SineDataSetFile, DamagedCopiesGiveNothingThatCannotBePlotted) {
  for (const SineSetLayout layout : {SineSetLayout::kLastTest, SineSetLayout::kSaved}) {
    const std::string whole = FormatSineDataSet(Stored(), layout);
    for (const auto& [what, contents, cut] : support::Mutants(whole, 110 + int(layout))) {
      SCOPED_TRACE(what);
      bool damaged = false;
      const SineDataSet read = ParseSineDataSet(contents, &damaged);
      // A set that lost its rows, or its header, must not pass for a whole or a free one.
      if (cut && contents.size() + 2 < whole.size()) {
        // A cut of one or two characters is exempt, as it takes no more than the line break after
        // the last row and loses no value.
        EXPECT_TRUE(damaged);
      }
      for (const float value : {read.frequency, read.channel1, read.channel2, read.control}) {
        EXPECT_TRUE(std::isfinite(value) && value >= 0) << value;
      }
      EXPECT_GE(read.full_test_time.count(), 0);
      EXPECT_TRUE(std::isfinite(read.sweep_cycles) && read.sweep_cycles >= 0);
      for (const SinePoint& point : read.points) {
        for (const float value : {point.frequency, point.channel1, point.control, point.drive}) {
          ASSERT_TRUE(std::isfinite(value) && value >= 0) << value;
        }
      }
    }
  }
}

TEST(SineLogFile, ASavedTestKeepsItsSweepCyclesAndTheNotesAfterThem) {
  // Double quotes enclose a text in the file, so those inside it are written as single ones. The
  // texts therefore do not read back unchanged, and only the cycles and the notes are compared,
  // with an empty note between two others to show that its place is kept.
  const LogRecord saved{{"printed", "two\r\n\"lines\""}, 61s, 1, {"big", "", "lower"}, 50.5F};
  const std::string contents = FormatLogRecord(saved, LogLayout::kFourRecords);
  EXPECT_EQ(contents,
            "\"printed\"\r\n\"two\r\n'lines'\"\r\n0,1,1,50.5\r\n\"big\",\"\",\"lower\"\r\n");
  // The program handed in has 0 cycles, so 50.5 can only have come from the file.
  const LogRecord read = ParseLogRecord(contents, {.sweep_cycles = 0});
  EXPECT_EQ(read.sweep_cycles, 50.5F);
  EXPECT_EQ(read.notes, saved.notes);
}

TEST(CompensationFile, NeedsANumberForEveryPlace) {
  CompensationFactors factors;
  factors.fill(1);
  factors.front() = 0.95F;
  factors.back() = 7;
  const std::string contents = FormatCompensation(factors);
  EXPECT_EQ(ParseCompensation(contents), factors);
  EXPECT_EQ(ParseCompensation(contents.substr(1)), factors) << "No zero before the point.";
  // The digit 7 occurs only in the last factor, so the cut leaves all the others whole and that
  // one place without a number.
  EXPECT_EQ(ParseCompensation(contents.substr(0, contents.rfind('7'))), std::nullopt);
  EXPECT_EQ(ParseCompensation("x" + contents), std::nullopt);
}

TEST(CompensationFile, AnAbsurdFactorMakesTheFileUnreadable) {
  CompensationFactors factors;
  factors.fill(1);
  const struct {
    size_t place;
    float factor;
    // The places 0, 5, 6 and 11 accept 0.1 to 10 with both ends included, while place 15 also
    // takes 50 and a negative number.
    bool read;
  } kCases[] = {{0, 0.1F, true},    {11, 10, true},    {0, 0, false},  {6, -1, false},
                {11, 10.5F, false}, {5, 0.09F, false}, {15, 50, true}, {15, -3, true}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(testing::Message() << test.factor << " at " << test.place);
    CompensationFactors written = factors;
    written[test.place] = test.factor;
    EXPECT_EQ(ParseCompensation(FormatCompensation(written)).has_value(), test.read);
  }
  const std::string contents = FormatCompensation(factors);
  EXPECT_EQ(ParseCompensation("1E39" + contents.substr(1)), std::nullopt) << "Beyond a float.";
}

TEST(CompensationFile, DamagedCopiesAreRefusedOrGiveAFactorForEveryPlace) {
  CompensationFactors factors;
  // Each place has a factor of its own, all of them within the accepted range.
  for (size_t place = 0; place < factors.size(); ++place) factors[place] = 0.9F + 0.01F * place;
  const std::string whole = FormatCompensation(factors);
  for (const auto& [what, contents, cut] : support::Mutants(whole, 120)) {
    SCOPED_TRACE(what);
    const std::optional<CompensationFactors> read = ParseCompensation(contents);
    // Refusal is a valid outcome for any damaged copy. A changed digit may still give an
    // acceptable factor, so the copies that are read need only be finite.
    if (!read) continue;
    // A cut can lose no more than the digits of the last place.
    EXPECT_FALSE(cut && contents.size() + 6 < whole.size());
    for (const float factor : *read) EXPECT_TRUE(std::isfinite(factor));
  }
}

}  // namespace
}  // namespace quorvel
