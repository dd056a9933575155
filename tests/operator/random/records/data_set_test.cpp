#include <gmock/gmock.h>

#include <random>

#include "operator/random/records/record.h"
#include "platform/text/strings.h"
#include "tests/support/mutations.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

constexpr float kSpacing = 1.953F;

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
      EXPECT_TRUE(ParseDataSet(FormatDataSet(set, kSpacing, layout)) == set);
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
    const size_t at = random() % (whole.size() - 20);
    EXPECT_FALSE(ParseDataSet(whole.substr(0, at))) << at;
    EXPECT_FALSE(ParseDataSet(std::string(whole).erase(whole.find(',', at), 1))) << at;

    const char* damage[] = {"-", "E9", "\"", "nan", "\r\n"};
    const auto read = ParseDataSet(std::string(whole).insert(at, damage[trial % 5]));
    if (!read) continue;
    for (const float line : read->drive) ASSERT_TRUE(line >= 0 && line <= 100000) << at;
  }
}

TEST(DataSetFile, DamagedCopiesAreRefusedOrGiveLevelsARunCanHave) {
  for (const DataSetLayout layout : {DataSetLayout::kLastTest, DataSetLayout::kSaved}) {
    const std::string whole = FormatDataSet(Measured(3), kSpacing, layout);
    for (const auto& [what, contents, cut] : support::Mutants(whole, 100 + int(layout))) {
      SCOPED_TRACE(what);
      const std::optional<DataSet> read = ParseDataSet(contents);
      if (!read) continue;
      EXPECT_FALSE(cut && contents.size() + 20 < whole.size());
      for (const float level : {read->control_level, read->channel1_level, read->channel2_level}) {
        EXPECT_TRUE(level >= 0 && std::isfinite(level)) << level;
      }
      for (const LineSpectrum* trace : {&read->control, &read->channel1, &read->channel2}) {
        for (const float line : *trace) ASSERT_TRUE(line >= 0 && std::isfinite(line)) << line;
      }
      for (const float line : read->drive) ASSERT_TRUE(line >= 0 && line <= 100000) << line;
    }
  }
}

TEST(DataSetFiles, NoSetOfAnotherTestSurvivesASaveOrARecall) {
  const RecordFiles record = kRandomRecords.InOwnFolder(support::Sandbox() / "Bracket.dta");
  DataSets sets;
  sets.fill(Measured(1));
  ASSERT_FALSE(WriteFiles(DataSetFiles(record, sets, kSpacing, DataSetLayout::kSaved)));

  sets.fill({});
  sets[2] = sets[3] = sets[7] = Measured(2);
  ASSERT_FALSE(WriteFiles(DataSetFiles(record, sets, kSpacing, DataSetLayout::kSaved)));
  EXPECT_TRUE(ReadDataSets(record) == sets);

  std::filesystem::remove(record.DataSet(2));
  std::filesystem::resize_file(record.DataSet(3), 5000);
  sets[2] = sets[3] = {};
  // Only the damaged one is a loss: the last test may not have written all its slots yet.
  std::vector<int> unread;
  EXPECT_TRUE(ReadDataSets(record, &unread) == sets);
  EXPECT_THAT(unread, testing::ElementsAre(3));
}

}  // namespace
}  // namespace quorvel
