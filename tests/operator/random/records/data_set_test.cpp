/*
 * Checks how measured data sets are written as text, read back, and kept in numbered slots next to
 * a program's record. Measured makes repeatable random spectra, which FormatDataSet turns into
 * text and ParseDataSet reads again, whole or damaged. Damage has to be reported, and what is
 * still read must be levels that a run can have. The last tests go through real files and the log,
 * whose lines tell which slots ought to hold a set.
 */
#include <gmock/gmock.h>

#include <random>

#include "operator/random/records/log_lines.h"
#include "operator/random/records/record.h"
#include "platform/host/files.h"
#include "platform/text/strings.h"
#include "tests/support/mutations.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

constexpr float kSpacing = 1.953F;

// The same seed gives the same set. Levels spread evenly over the decades from 1e-8 to 100, so the
// text needs both plain and exponent notation. Index 0 of a spectrum stays 0, since lines count
// from 1.
DataSet Measured(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> exponent(-8, 2);
  DataSet set{true, 6.06F, 0, 12.5F, "14:42:07", "3/7/2025"};
  for (LineSpectrum* trace : {&set.control, &set.channel1, &set.channel2, &set.drive}) {
    for (int line = 1; line <= kLastLine; ++line) (*trace)[line] = std::pow(10, exponent(random));
  }
  return set;
}

TEST(DataSetFile, BothLayoutsReadBackExactly) {
  for (const DataSet& set : {Measured(1), DataSet(), DataSet{.stored = true}}) {
    for (const DataSetLayout layout : {DataSetLayout::kLastTest, DataSetLayout::kSaved}) {
      // Starts as true, so the parser has to clear it and cannot pass by leaving it alone.
      bool damaged = true;
      // Compares without tolerance, so the text must carry enough digits to restore each float
      // exactly.
      EXPECT_TRUE(ParseDataSet(FormatDataSet(set, kSpacing, layout), &damaged) == set);
      EXPECT_FALSE(damaged);
    }
  }
}

TEST(DataSetFile, ADamagedSetKeepsItsHeaderAndTheLinesBeforeTheFault) {
  const DataSet set = Measured(1);
  const std::string whole = FormatDataSet(set, kSpacing, DataSetLayout::kSaved);
  const auto lines = text::Lines(whole);
  constexpr int kFaultLine = 100;  // Line 0 of the spectra is the row of titles.
  const auto with_line = [&](const std::string& line) {
    std::string contents;
    for (size_t at = 0; at < lines.size(); ++at) {
      contents += (at == kFaultLine + 1 ? line : std::string(lines[at])) + "\r\n";
    }
    return contents;
  };
  const std::string cut_in_line =
      whole.substr(0, whole.find(std::string(lines[kFaultLine + 1])) + 9);
  const struct {
    const char* what;
    std::string contents;
    bool header_kept;
  } cases[] = {
      {"cut inside a line", cut_in_line, true},
      {"a word", with_line(" 0.5, abc, 0.5, 0.5, 195.3,"), true},
      {"a negative level", with_line(" 0.5, 0.5, -0.5, 0.5, 195.3,"), true},
      {"a drive that no table holds", with_line(" 0.5, 0.5, 0.5, 1E+30, 195.3,"), true},
      {"a line too short", with_line(" 0.5, 0.5,"), true},
      {"a garbled header", "x" + whole, false},
  };
  for (const auto& [what, contents, header_kept] : cases) {
    SCOPED_TRACE(what);
    bool damaged = false;
    const DataSet read = ParseDataSet(contents, &damaged);
    EXPECT_TRUE(damaged);
    EXPECT_EQ(read.stored, header_kept);
    EXPECT_EQ(read.control_level, header_kept ? set.control_level : 0);
    EXPECT_EQ(read.time, header_kept ? set.time : "");
    for (int line = 1; line <= kLastLine; ++line) {
      // From the fault on, lines read as 0 in all four spectra, even where one column alone was
      // bad. Without a readable header nothing is kept.
      const bool kept = header_kept && line < kFaultLine;
      for (const auto trace :
           {&DataSet::control, &DataSet::channel1, &DataSet::channel2, &DataSet::drive}) {
        ASSERT_EQ((read.*trace)[line], kept ? (set.*trace)[line] : 0) << line;
      }
    }
  }
}

TEST(DataSetFile, IsATableThatASpreadsheetCanOpen) {
  DataSet set = Measured(1);
  set.control[2] = 0.04F;
  set.channel1[2] = 1.1e-8F;
  set.channel2[2] = 0;
  set.drive[2] = 35.5F;
  const std::string file = FormatDataSet(set, kSpacing, DataSetLayout::kSaved);
  const auto lines = text::Lines(file);
  ASSERT_EQ(lines.size(), 2 + 1035);
  EXPECT_EQ(lines[0], " 6.06, 0, 12.5,14:42:07,3/7/2025,0,0,0,");
  EXPECT_EQ(lines[1], "Cont(g),Ch1(g),Ch2(g),Drive,Freq(Hz),");
  EXPECT_EQ(lines[3], " 0.04, 1.1E-08, 0, 35.5, 3.906,");

  // Numbers need no zero before their point.
  EXPECT_TRUE(ParseDataSet(text::ReplaceAll(file, " 0.", " .")) == set);
}

TEST(DataSetFile, DamageNeverShiftsAColumnOrGivesAnImpossibleDrive) {
  const DataSet set = Measured(1);
  const std::string whole = FormatDataSet(set, kSpacing, DataSetLayout::kLastTest);
  std::mt19937 random(2);
  for (int trial = 0; trial < 60; ++trial) {
    // Stopping 20 characters before the end leaves a comma after at. Without one, find would
    // return npos and erase would throw.
    const size_t at = random() % (whole.size() - 20);
    for (const std::string& cut :
         {whole.substr(0, at), std::string(whole).erase(whole.find(',', at), 1)}) {
      bool damaged = false;
      ParseDataSet(cut, &damaged);
      EXPECT_TRUE(damaged) << at;
    }

    const char* damage[] = {"-", "E9", "\"", "nan", "\r\n"};
    // Inserted text may still leave a readable number, so only the result is judged, not the
    // damage flag. An E9, for instance, can turn a drive of 0.5 into 5e8, which must not come
    // through.
    const DataSet read = ParseDataSet(std::string(whole).insert(at, damage[trial % 5]));
    for (const float line : read.drive) ASSERT_TRUE(line >= 0 && line <= 100000) << at;
  }
}

TEST(DataSetFile, DamagedCopiesAreRefusedOrGiveLevelsARunCanHave) {
  for (const DataSetLayout layout : {DataSetLayout::kLastTest, DataSetLayout::kSaved}) {
    const std::string whole = FormatDataSet(Measured(3), kSpacing, layout);
    for (const auto& [what, contents, cut] : support::Mutants(whole, 100 + int(layout))) {
      SCOPED_TRACE(what);
      bool damaged = false;
      const DataSet read = ParseDataSet(contents, &damaged);
      // A set that lost its lines must not pass for a whole one.
      if (cut && contents.size() + 20 < whole.size()) {
        EXPECT_TRUE(damaged);
      }
      for (const float level : {read.control_level, read.channel1_level, read.channel2_level}) {
        // NaN fails the first comparison and infinity the second test.
        EXPECT_TRUE(level >= 0 && std::isfinite(level)) << level;
      }
      for (const LineSpectrum* trace : {&read.control, &read.channel1, &read.channel2}) {
        for (const float line : *trace) ASSERT_TRUE(line >= 0 && std::isfinite(line)) << line;
      }
      for (const float line : read.drive) ASSERT_TRUE(line >= 0 && line <= 100000) << line;
    }
  }
}

TEST(DataSetFiles, NoSetOfAnotherTestSurvivesASaveOrARecall) {
  const RecordFiles record = kRandomRecords.InOwnFolder(support::Sandbox() / "Bracket.dta");
  DataSets sets;
  // Fills every slot first, so that a file left over from this save would show up after the next
  // one.
  sets.fill(Measured(1));
  ASSERT_FALSE(WriteFiles(DataSetFiles(record, sets, kSpacing, DataSetLayout::kSaved)));

  sets.fill({});
  sets[2] = sets[3] = sets[7] = Measured(2);
  ASSERT_FALSE(WriteFiles(DataSetFiles(record, sets, kSpacing, DataSetLayout::kSaved)));
  // Slots that are empty in sets must also read back empty, so the second save has to do away with
  // the old files.
  EXPECT_TRUE(ReadDataSets(record) == sets);

  std::filesystem::remove(record.DataSet(2));
  std::filesystem::resize_file(record.DataSet(3), 5000);
  sets[2] = {};
  // The expected value is parsed from the shortened file itself. Its header survives, so the set
  // counts as stored, but the last lines are 0.
  sets[3] = ParseDataSet(host::ReadFile(record.DataSet(3)).value());
  EXPECT_TRUE(sets[3].stored && sets[3].control[kLastLine] == 0);
  // A missing file is a loss only of a slot that the log says was stored.
  const struct { std::vector<int> logged, lost; } cases[] = {{{}, {3}}, {{2, 7}, {2, 3}}};
  for (const auto& [logged, lost] : cases) {
    std::vector<int> unread;
    EXPECT_TRUE(ReadDataSets(record, logged, &unread) == sets);
    EXPECT_EQ(unread, lost);
  }
}

TEST(DataSetFiles, TheLogNamesTheSlotsThatWereStored) {
  using std::chrono::minutes;
  const struct {
    std::vector<const char*> comments;
    std::chrono::seconds full_test_time;
    std::vector<int> stored;
  } cases[] = {
      {{"Start Test", "Mark Log"}, minutes(4), {}},
      {{"Log Data  3", "Log Data  0", "Log Data  3"}, minutes(1), {0, 3}},
      // The automatic save of the full test stores the last stop without a line.
      {{"Log Data  2"}, minutes(5), {0, 2}},
  };
  for (const auto& [comments, full_test_time, stored] : cases) {
    LogRecord record{.log = FreshLog("Bracket", LogStart::kEntry),
                     .full_test_time = full_test_time};
    for (const char* comment : comments) {
      AddLevelLine(record.log, {.time = {}, .comment = comment}, {" .98", " 1.02", " .97"});
    }
    SCOPED_TRACE(record.log.PrtLog);
    EXPECT_EQ(LoggedDataSets(record), stored);
  }
}

}  // namespace
}  // namespace quorvel
