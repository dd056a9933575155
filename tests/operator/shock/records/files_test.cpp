/*
 * Saves a shock test, reads it back and compares the two, then damages, cuts or removes the stored
 * files to see what a recall refuses. Most of the checks lean on one synthetic test built from
 * Header, Program and Pulse, which the fixture's Test() joins into what is written to disk. The
 * parsers for the series and the summary are also run directly on texts held in memory. The last
 * checks cover a disk that fills up during a save, the paths that belong to a record, and a save
 * through the dialogs. The write helpers return a problem on failure, so ASSERT_FALSE around them
 * demands success.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "operator/common/program_format.h"
#include "operator/common/record_dialogs.h"
#include "operator/shock/records/record.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::HasSubstr;

/// The shock views hold this many samples.
constexpr size_t kViews = 131072;
/// A received pulse of 30 g, 11 ms, in counts, in a frame of 750 ms.
constexpr size_t kFrame = 32768;
// TsEnd is the index of the last sample, not a count. A series saved with 32768 therefore reads
// back as 32769 samples, 0 to 32768.
constexpr double kTsEnd = 32768;

// The start time is left alone here, so it reads "--" after a recall, while the end time, the
// averages and the status come from RefreshHeader.
ShockHeader Header() {
  ShockHeader header =
      FreshHeader({.program_name = "Bracket, rev 2",
                   .program_date = "3/7/26 9:05",
                   .system_name = "V850",
                   .pulse = {.shape = PulseShape::kHalfSine, .peak = 30, .duration = 11},
                   .frequency_range = "Auto",
                   .control_cutoff = 145});
  RefreshHeader(header, {.full_test_pulses = 5,
                         .average_ch1 = 30.1F,
                         .average_ch2 = 29.7F,
                         .end_time = "3/7/26 9:20:00",
                         .status = "Test Complete"});
  return header;
}

// Each trace is as long as a whole view and zero outside the pulse. That is longer than the saved
// frame, so the writer has to stop at TsEnd and not at the end of the vectors.
struct Pulse {
  std::vector<float> channel1 = std::vector<float>(kViews);
  std::vector<float> channel2 = std::vector<float>(kViews);
  std::vector<float> drive = std::vector<float>(kViews);

  Pulse() {
    // The pulse covers samples 2205 to 2689. One count is 0.00386 g and a positive acceleration
    // gives negative counts, so 30 g peaks near -7772 counts before the offset. The offsets of 3
    // and -2 counts apply inside the pulse alone, which makes its first sample a small step, since
    // the sine is still zero there.
    for (size_t i = 2205; i < 2205 + 485; ++i) {
      const double shape = std::sin(std::numbers::pi * double(i - 2205) / 485);
      channel1[i] = static_cast<float>(-30 / 0.00386 * shape + 3);
      channel2[i] = static_cast<float>(-29 / 0.00386 * shape - 2);
      drive[i] = static_cast<float>(3900.25 * shape);
    }
  }
  PulseTraces Traces() const { return {channel1, channel2, drive}; }
};

// Name and pulse repeat those in Header(), because the summary and the program file describe the
// same test.
TestProgram Program() {
  TestProgram program;
  program.name = "Bracket, rev 2";
  program.pulse = {.shape = PulseShape::kHalfSine, .peak = 30, .duration = 11};
  // This has to be a level that recall accepts. A level of 6 dB, above full level, makes
  // ReadShockTest fail, as a later case shows.
  program.parameters.equalisation_level = -3;
  return program;
}

class ShockRecord : public ::testing::Test {
 protected:
  // The annotation and the log both hold double quotes and line breaks, the characters that matter
  // in files whose items are quoted.
  ShockTestToSave Test() const {
    return {
        .header = Header(),
        .annotation = "Fixture \"B\", bolts torqued\r\nto 20 Nm",
        .log_lines = "\r\n  3/7/26, 9:05:07, Full Test Start\r\n  3/7/26, 9:06:00, \"Test\" End",
        .program = Program(),
        .summary = {.TsEnd = kTsEnd,
                    .FtPulses = 5,
                    .full_test_time = 125h + 4min + 5s,
                    .PulsePol = -1},
        .traces = pulse.Traces()};
  }

  // Members are initialised in the order they are declared, so the record must stay above the
  // paths that are derived from it.
  const RecordFiles record =
      kShockRecords.InOwnFolder(host::PathOf(host::Folder::kShockData) / "Drop");
  const ShockRecordPaths paths = ShockPathsOf(record);
  const Pulse pulse;
  // Taken once for each test, so the date and time expected after a recall are those that were
  // handed to the writer.
  const host::WallTime saved = std::chrono::system_clock::now();
};

TEST_F(ShockRecord, ComesBackAsItWasSaved) {
  ASSERT_FALSE(WriteFiles(ShockRecordFiles(record, Test(), saved)));
  const auto read = ReadShockTest(record, FreshHeader({}), kViews);
  // The text after << is evaluated only when the assertion fails, so std::get is not asked for a
  // fault that the variant does not hold.
  ASSERT_TRUE(std::holds_alternative<RecalledShockTest>(read))
      << std::get<RecallFault>(read).reason;
  const auto& [header, log_lines, series] = std::get<RecalledShockTest>(read);

  // Quotes would end their items early, so they are kept as apostrophes.
  EXPECT_EQ(header.annotation, "Fixture 'B', bolts torqued\r\nto 20 Nm");
  EXPECT_EQ(log_lines, "\r\n  3/7/26, 9:05:07, Full Test Start\r\n  3/7/26, 9:06:00, 'Test' End");
  // The summary comes back indented as it is shown.
  EXPECT_EQ(header.header[1], " Bracket, rev 2");
  // Entries 1 to 13 are the single lines of the summary and entry 0 is all of them in one text.
  // From the start time on, the lines come back with an indent of four spaces, although a fresh
  // header gives them three.
  EXPECT_EQ(header.header[7], "    Full Test Pulses: 5");
  EXPECT_EQ(header.header[13], "    Status: Test Complete");
  EXPECT_EQ(EndTimeOf(header.header), "3/7/26 9:20:00");
  EXPECT_THAT(header.header[0], HasSubstr(" V850\r\n    Test Start Time: --\r\n"));

  EXPECT_EQ(series.summary.TsEnd, kTsEnd);
  EXPECT_EQ(series.summary.FtPulses, 5);
  EXPECT_EQ(series.summary.full_test_time, 125h + 4min + 5s);
  EXPECT_EQ(series.summary.PulsePol, -1);
  // The eleven values of the first line are counted from 0: the date is 5, the time of day 6 and
  // the full test time 7. Hours are not carried into days, so 125 h 4 min 5 s stays 125:04:05.
  EXPECT_EQ(series.values[5], text::ShortDate(saved));
  EXPECT_EQ(series.values[6], text::TimeOfDay(saved));
  EXPECT_EQ(series.values[7], "125:04:05");

  // g are kept to a thousandth, which is 0.13 counts; odd samples lie halfway between the even.
  ASSERT_EQ(series.channel1.size(), kFrame + 1);
  // The file holds a row for every second sample, so an odd sample is expected as the mean of its
  // neighbours in the original counts. Half a thousandth of a g is 0.0005 / 0.00386 = 0.13 counts,
  // and the tolerance is just above that. The index i + 1 stays inside the frame because kFrame is
  // even.
  for (size_t i = 0; i <= kFrame; ++i) {
    const auto expected = [i](const std::vector<float>& counts) {
      return i % 2 == 0 ? counts[i] : (counts[i - 1] + counts[i + 1]) / 2;
    };
    ASSERT_NEAR(series.channel1[i], expected(pulse.channel1), 0.131) << i;
    ASSERT_NEAR(series.channel2[i], expected(pulse.channel2), 0.131) << i;
    ASSERT_NEAR(series.drive[i], expected(pulse.drive), 1e-3) << i;
  }

  const std::optional<std::string> program = host::ReadFile(paths.program);
  ASSERT_TRUE(program);
  const std::optional<TestProgram> recalled = ParseProgram(TestKind::kShock, *program, {});
  ASSERT_TRUE(recalled);
  EXPECT_EQ(recalled->pulse, Program().pulse);
  EXPECT_EQ(recalled->name, "Bracket, rev 2");
}

/// A pulse file of four rows, to be damaged.
constexpr char kSmallSeries[] =
    " 6, 1, 0, 0, 0,3/7/2026,9:20:00,0:00:05, 1,,,\r\n"
    "mSec,Ch1(g),Ch2(g),Drive\r\n"
    ".000,.000,.000, 0\r\n"
    ".045,-.386,.772, 100\r\n"
    ".091,1.000,-1.000,-50.5\r\n"
    ".136,.000,.000, 0\r\n";

// The first value, 6, is the last sample, so the four rows are samples 0, 2, 4 and 6 and seven
// samples come back. Channel 1 has -.386 g in the second row, which is +100 counts, and 1.000 g in
// the third, which is -259.067. Sample 3 lies between them at -79.534. The drive is neither scaled
// nor inverted: 100 and -50.5 give 24.75.
TEST(ShockSeriesFile, IsTakenWholeWithItsOddSamplesRebuilt) {
  const auto read = ParseSeriesFile(kSmallSeries, kViews);
  ASSERT_TRUE(std::holds_alternative<SeriesFile>(read)) << std::get<SeriesFault>(read).reason;
  const SeriesFile& file = std::get<SeriesFile>(read);
  // 1 g is 259.07 counts.
  const std::vector<float> channel1 = {0, 50, 100, -79.534F, -259.067F, -129.534F, 0};
  const std::vector<float> channel2 = {0, -100, -200, 29.534F, 259.067F, 129.534F, 0};
  ASSERT_EQ(file.channel1.size(), 7);
  for (size_t i = 0; i < channel1.size(); ++i) {
    EXPECT_NEAR(file.channel1[i], channel1[i], 1e-3) << i;
    EXPECT_NEAR(file.channel2[i], channel2[i], 1e-3) << i;
  }
  EXPECT_EQ(file.drive, (std::vector<float>{0, 50, 100, 24.75F, -50.5F, -25.25F, 0}));
  EXPECT_EQ(file.values[9], "");
}

TEST(ShockSeriesFile, ACutOrDamagedFileIsRefusedWithTheLineAtFault) {
  const std::string whole = kSmallSeries;
  // Every shorter beginning of the file must be refused, even the one that lacks nothing but the
  // final line feed. Blank lines after the last row do no harm, as the check below the loop shows.
  for (size_t length = 0; length < whole.size(); ++length) {
    EXPECT_TRUE(
        std::holds_alternative<SeriesFault>(ParseSeriesFile(whole.substr(0, length), kViews)))
        << length;
  }
  EXPECT_TRUE(std::holds_alternative<SeriesFile>(ParseSeriesFile(whole + "\r\n  \r\n", kViews)));

  // Each text to be replaced occurs once in the small file, so a case changes one place. A new
  // case needs a text that is just as unique, or it would damage several lines at once.
  const auto damaged = [&](std::string_view from, std::string_view to) {
    return text::ReplaceAll(whole, from, to);
  };
  const std::pair<std::string, const char*> cases[] = {
      // Bounds of the summary: the series must fit the views.
      {damaged(" 6,", " 131072,"), "line 1 holds a summary value that this test cannot have"},
      {damaged(" 6,", "-2,"), "line 1 holds a summary value that this test cannot have"},
      {damaged(" 6,", " 6.5,"), "line 1 holds a summary value that this test cannot have"},
      {damaged(" 6,", " x,"), "line 1 holds a summary value that this test cannot have"},
      {damaged(" 1, 0,", "-1, 0,"), "line 1 holds a summary value that this test cannot have"},
      {damaged("0:00:05", "0:75:05"), "line 1 holds a summary value that this test cannot have"},
      {damaged(" 1,,,", " 0,,,"), "line 1 holds a summary value that this test cannot have"},
      {damaged(",,,\r", ",,\r"), "line 1 does not hold the eleven summary values"},
      {damaged(",,,\r", ",,,,\r"), "line 1 does not hold the eleven summary values"},
      {damaged(",,,\r", ",,,x\r"), "line 1 does not hold the eleven summary values"},
      {damaged("Drive", "Drive,Spare"), "line 2 is not the heading of the columns"},
      {damaged(" 6,", " 8,"), "line 7 is missing: the file ends before its last sample"},
      {damaged(" 6,", " 4,"), "line 6 goes on after the last sample"},
      {damaged("-50.5", "-50.5,0"), "line 5 does not hold a time, two accelerations and a drive"},
      {damaged("-50.5", ""), "line 5 does not hold a time, two accelerations and a drive"},
      {damaged("-.386", "x"), "line 4 does not hold a time, two accelerations and a drive"},
      {damaged("-50.5", "1E999"), "line 5 does not hold a time, two accelerations and a drive"},
      {damaged("-50.5", "1E39"), "line 5 does not hold a time, two accelerations and a drive"},
  };
  for (const auto& [contents, reason] : cases) {
    const auto read = ParseSeriesFile(contents, kViews);
    ASSERT_TRUE(std::holds_alternative<SeriesFault>(read)) << contents;
    EXPECT_EQ(std::get<SeriesFault>(read).reason, reason) << contents;
  }
  // The last sample of a view.
  EXPECT_TRUE(std::holds_alternative<SeriesFile>(ParseSeriesFile(whole, 7)));
  // Samples 0 to 6 need seven places, so a view of six is one too small.
  EXPECT_TRUE(std::holds_alternative<SeriesFault>(ParseSeriesFile(whole, 6)));
}

TEST(ShockSeriesFile, StopsAtTheEndOfTheSeriesItHolds) {
  // What is no number would make the file unreadable.
  const std::vector<float> counts = {1, 2, std::nanf(""), 4, 5};
  // TsEnd lies far beyond the five samples given, so the file is written with 4, the index of the
  // last one.
  const SeriesSummary summary{.TsEnd = 65537, .FtPulses = 2, .PulsePol = 1};
  const std::string contents = FormatSeriesFile(summary, {}, {counts, counts, counts});
  EXPECT_THAT(contents, testing::StartsWith(" 4, 2, 0, 0, 0,"));
  const auto read = ParseSeriesFile(contents, kViews);
  ASSERT_TRUE(std::holds_alternative<SeriesFile>(read)) << std::get<SeriesFault>(read).reason;
  // The even samples are stored as 1, 0 and 5, with the NaN written as zero. The original 2 and 4
  // are lost, and the odd samples come back as the means 0.5 and 2.5.
  EXPECT_EQ(std::get<SeriesFile>(read).drive, (std::vector<float>{1, 0.5F, 0, 2.5F, 5}));
}

TEST(ShockHeaderFile, AnyPartOfTheSummaryIsWorthShowing) {
  const ShockHeader fresh = FreshHeader({});
  const std::string whole = FormatHeaderFile(Header(), "Note");
  EXPECT_THAT(whole, testing::StartsWith(" Bracket, rev 2\r\n created 3/7/26 9:05\r\n"));
  EXPECT_THAT(whole, testing::EndsWith("   Status: Test Complete\r\n\"Note\"\r\n"));

  // The cut falls just after the word "Shock", so the start time is the last complete line. The
  // broken line and all that follow it are taken from the fresh header.
  const HeaderFile cut = ParseHeaderFile(whole.substr(0, whole.find("Shock Pulse:") + 5), fresh);
  EXPECT_EQ(cut.header[4], "    Test Start Time: --");
  EXPECT_EQ(cut.header[5], fresh[5]);
  EXPECT_EQ(cut.header[13], fresh[13]);
  EXPECT_EQ(cut.annotation, "");
  // Dropping three characters removes the line end and the closing quote, and an annotation that
  // is not closed is read as empty.
  EXPECT_EQ(ParseHeaderFile(whole.substr(0, whole.size() - 3), fresh).annotation, "");
  EXPECT_EQ(ParseHeaderFile("", fresh).header, fresh);

  // A stored line keeps its commas, and gets the indent of its place whatever it had.
  ShockHeader odd = Header();
  odd[1] = "Drop, 3 axes";
  odd[2] = "      created today";
  odd[6] = "Shock Pulse Duration: 11.0 ms";
  odd[10] = "Alarms: On\r\nCtl Frq Cutoff: 145Hz";
  // Entry 0 of odd still holds the old text, so the changes can come through only if the single
  // lines are what is written. The line break inside entry 10 becomes a space; otherwise it would
  // push the later lines out of their places, which the check of entry 13 would show.
  const HeaderFile read = ParseHeaderFile(FormatHeaderFile(odd, ""), fresh);
  EXPECT_EQ(read.header[1], " Drop, 3 axes");
  EXPECT_EQ(read.header[2], " created today");
  EXPECT_EQ(read.header[6], "    Shock Pulse Duration: 11.0 ms");
  EXPECT_EQ(read.header[10], "    Alarms: On Ctl Frq Cutoff: 145Hz");
  EXPECT_EQ(read.header[13], "    Status: Test Complete");
}

TEST_F(ShockRecord, IsRecalledOnlyWithItsLogAndPulseWhole) {
  ASSERT_FALSE(WriteFiles(ShockRecordFiles(record, Test(), saved)));
  const std::string log = *host::ReadFile(paths.log);
  const std::string series = *host::ReadFile(paths.series);
  const std::string program = *host::ReadFile(paths.program);
  // Replaces one line, counted from 1, and keeps its line end. Number 68 steps over 67 line ends
  // first. The line must exist, because the result of find is used without a check.
  const auto with_line = [](std::string contents, int number, std::string_view item) {
    size_t start = 0;
    for (int line = 1; line < number; ++line) start = contents.find("\r\n", start) + 2;
    return contents.replace(start, contents.find("\r\n", start) - start, item);
  };

  const struct {
    fs::path file;
    std::string contents;
    const char* reason;
  } cases[] = {
      {paths.log, log.substr(0, log.size() / 2), "it does not hold one quoted log"},
      {paths.log, log + "\"more\"\r\n", "it does not hold one quoted log"},
      {paths.log, "", "it does not hold one quoted log"},
      {paths.series, series.substr(0, series.size() / 2), "the file ends before its last sample"},
      {paths.series, text::ReplaceAll(series, " 32768,", " 131072,"), "line 1 holds a summary"},
      {paths.program, program.substr(0, program.size() / 2), "it does not hold a shock program"},
      {paths.program, "", "it does not hold a shock program"},
      // An equalisation above full level, which the screen would refuse after the log is shown.
      {paths.program, with_line(program, 68, R"("6")"), "The equalization level of 6 dB"},
  };
  // One file is damaged at a time and the whole record is written again afterwards, so the fault
  // must name that file and cannot stem from an earlier case.
  for (const auto& [file, contents, reason] : cases) {
    ASSERT_FALSE(host::ReplaceFile(file, contents));
    const auto read = ReadShockTest(record, {}, kViews);
    ASSERT_TRUE(std::holds_alternative<RecallFault>(read)) << reason;
    EXPECT_EQ(std::get<RecallFault>(read).file, file);
    EXPECT_THAT(std::get<RecallFault>(read).reason, HasSubstr(reason));
    ASSERT_FALSE(WriteFiles(ShockRecordFiles(record, Test(), saved)));
  }

  for (const fs::path& file : {paths.log, paths.series, paths.program}) {
    fs::remove(file);
    const auto read = ReadShockTest(record, {}, kViews);
    ASSERT_TRUE(std::holds_alternative<RecallFault>(read));
    EXPECT_EQ(std::get<RecallFault>(read).file, file);
    ASSERT_FALSE(WriteFiles(ShockRecordFiles(record, Test(), saved)));
  }
  // Without its summary a test is still worth recalling.
  fs::remove(paths.header);
  const auto read = ReadShockTest(record, FreshHeader({}), kViews);
  ASSERT_TRUE(std::holds_alternative<RecalledShockTest>(read));
  EXPECT_EQ(std::get<RecalledShockTest>(read).header.header, FreshHeader({}));
}

TEST_F(ShockRecord, AFailedWriteLeavesTheOldFileWholeAndSaysWhichItWas) {
  ASSERT_FALSE(WriteLastShockTest(Test(), saved));
  const ShockRecordPaths last = ShockPathsOf(kShockRecords.LastTest());
  const std::optional<std::string> before = host::ReadFile(last.series);
  // Without this check the comparison at the end would also hold if the file had been missing both
  // before and after.
  ASSERT_TRUE(before);

  ShockTestToSave next = Test();
  // The pulse count differs from the first save, so a series file that had been replaced would not
  // equal the old contents.
  next.summary.FtPulses = 6;
  {
    // Room for the summary, the log and the program, not for the pulse.
    const support::FullDisk full(64 * 1024);
    // A series up to sample 32768 has 16385 rows of at least 19 bytes, over 300,000 bytes in all,
    // which is far more than the 64 KiB allowed.
    const std::optional<WriteProblem> problem = WriteLastShockTest(next, saved);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->file, last.series);
  }
  EXPECT_EQ(host::ReadFile(last.series), before);
}

TEST(ShockRecordNames, EveryTestGetsAFolderOfItsOwnAndTheLastTestItsPlace) {
  const std::pair<const char*, const char*> cases[] = {
      // "Data" ends the name of the folder "ShockData", but is not that folder's test.
      {"/lab/ShockData/Data.pdt", "/lab/ShockData/Data/Data.pdt"},
      {"/lab/ShockData/Drop", "/lab/ShockData/Drop/Drop.pdt"},
      {"/lab/Drop/Drop.pdt", "/lab/Drop/Drop.pdt"},
      {"/lab/Rev 1.2", "/lab/Rev 1.2/Rev 1.2.pdt"},
  };
  // A name gets a new folder unless its parent folder already bears exactly that name. Only the
  // record's own ending is taken off, so the ".2" of "Rev 1.2" stays part of the name.
  for (const auto& [chosen, header] : cases) {
    EXPECT_EQ(kShockRecords.InOwnFolder(chosen).log, header) << chosen;
  }

  // The two types use the name log differently: in RecordFiles it is the path ending in .pdt, in
  // ShockRecordPaths the one ending in .pht.
  const ShockRecordPaths paths = ShockPathsOf(kShockRecords.InOwnFolder("/lab/Rev 1.2"));
  EXPECT_EQ(paths.log, "/lab/Rev 1.2/Rev 1.2.pht");
  EXPECT_EQ(paths.program, "/lab/Rev 1.2/Rev 1.2.pst");
  EXPECT_EQ(paths.series, "/lab/Rev 1.2/Rev 1.2.pac");
  EXPECT_EQ(ShockPathsOf(kShockRecords.LastTest()).series,
            host::PathOf(host::Folder::kLastTest) / "LastShok.pac");
}

TEST(ShockRecordDialog, OffersToMakeTheShockDataFolderAndSavesTheFourFiles) {
  forms::Driver driver;
  RecordDialogs dialogs(kShockRecords);
  // Both answers have to be registered before Save is called, in the order the boxes appear: first
  // the message about the missing folder, then the file dialog.
  driver.ExpectPrompt([](forms::Prompt& box) {
    EXPECT_EQ(box.Title(), "Message 8003");
    EXPECT_EQ(box.Text(),
              "Cannot find the ShockData folder, Create one in the application folder?");
    box.Choose("OK");
  });
  fs::path proposed;
  driver.ExpectPrompt([&](forms::Prompt& dialog) { dialog.Choose("Save"); });
  ASSERT_TRUE(dialogs.Save([&](const RecordFiles& record) {
    proposed = record.log;
    const Pulse pulse;
    return ShockRecordFiles(record, {.traces = pulse.Traces()}, {});
  }));
  // The dialog is answered without typing a name, so this is the name it proposes by itself: a
  // date in three parts of two characters and a time of four digits.
  EXPECT_THAT(proposed.filename().string(),
              testing::MatchesRegex("ShockTest ..-..-.. [0-9]{4}\\.pdt"));
  // Going up twice passes the test's own folder, which has to lie directly in ShockData.
  EXPECT_EQ(proposed.parent_path().parent_path(), host::PathOf(host::Folder::kShockData));
  for (const fs::path& file : {ShockPathsOf(kShockRecords.Of(proposed)).log,
                               ShockPathsOf(kShockRecords.Of(proposed)).program,
                               ShockPathsOf(kShockRecords.Of(proposed)).series}) {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
}

}  // namespace
}  // namespace quorvel
