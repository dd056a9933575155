/*
 * Checks how test records are named, written, read back, saved through dialogs and how their notes
 * are wrapped for print. The naming, log text and wrapping tests call plain functions, while the
 * saving tests run RecordDialogs against a scripted forms::Driver. Their boxes and dialogs must be
 * queued, in the order they will appear, before Save is called.
 */
#include <gmock/gmock.h>

#include "operator/common/printing.h"
#include "operator/common/record_dialogs.h"
#include "platform/forms/driver/driver.h"
#include "platform/host/files.h"
#include "tests/support/sandbox.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr RecordNaming kNaming{"Random", host::Folder::kRanData, "LastData", ".dta", ".stp"};

// The texts contain line breaks, a comma and a tab, so reading them back works only if quoted
// fields are kept whole. The time is written as hours, minutes and seconds, followed by the slot:
// 101,2,3,4.
const LogRecord kRecord{.log = {"printed\r\nlines, two", "shown\tline"},
                        .full_test_time = 101h + 2min + 3s,
                        .next_slot = 4,
                        .notes = {"big", "upper\r\nnote", "lower"}};

// A folder named after the file is added unless the file already stands in one. The ".2" of "Rev
// 1.2" is not taken for an extension, so .dta is appended, and a blank at the end of the name is
// dropped from the folder but kept in the file.
TEST(RecordNames, EveryTestGetsOneFolderOfItsOwn) {
  const std::pair<const char*, const char*> cases[] = {
      {"/lab/Test1.dta", "/lab/Test1/Test1.dta"},
      {"/lab/Test1/Test1.dta", "/lab/Test1/Test1.dta"},
      {"/lab/Test1/Test2.dta", "/lab/Test1/Test2/Test2.dta"},
      {"/lab/RanData/Data.dta", "/lab/RanData/Data/Data.dta"},
      {"/lab/Rev 1.2", "/lab/Rev 1.2/Rev 1.2.dta"},
      {"/lab/Test1 .dta", "/lab/Test1/Test1 .dta"},
  };
  for (const auto& [chosen, log] : cases) EXPECT_EQ(kNaming.InOwnFolder(chosen).log, log);

  const RecordFiles record = kNaming.InOwnFolder("/lab/Rev 1.2.dta");
  EXPECT_EQ(record.program, "/lab/Rev 1.2/Rev 1.2.stp");
  EXPECT_EQ(record.DataSet(3), "/lab/Rev 1.2/Rev 1.2 3");
}

TEST(LogFile, BothLayoutsReadBackAndAQuoteDoesNotBreakThem) {
  EXPECT_EQ(FormatLogRecord(kRecord, LogLayout::kThreeRecords),
            "\"printed\r\nlines, two\"\r\n\"shown\tline\"\r\n"
            "101,2,3,4,\"big\",\"upper\r\nnote\",\"lower\"\r\n");

  // A double quote would end its field early, so it is written as an apostrophe and comes back as
  // one.
  LogRecord quoted = kRecord;
  quoted.log.PrtLog = "3\" bracket";
  LogRecord expected = kRecord;
  expected.log.PrtLog = "3' bracket";
  for (const LogLayout layout : {LogLayout::kOneRecord, LogLayout::kThreeRecords}) {
    EXPECT_EQ(ParseLogRecord(FormatLogRecord(quoted, layout), {}), expected);
  }
}

TEST(LogFile, ADamagedFileGivesWhatItHoldsAndNoImpossibleValue) {
  const std::string whole = FormatLogRecord(kRecord, LogLayout::kOneRecord);
  const LogRecord before{.log = {"old", "old"}, .full_test_time = 9s, .notes = {"a", "b", "c"}};
  // The cut leaves hours and minutes but no seconds. The time then falls back as a whole to the 9
  // s in `before` and is not pieced together, while the notes come back empty, not as a, b and c.
  EXPECT_EQ(ParseLogRecord(whole.substr(0, whole.find("101,2") + 5), before),
            (LogRecord{.log = kRecord.log, .full_test_time = 9s}));

  for (size_t at = 0; at < whole.size(); ++at) {
    // The empty string deletes the byte, and the long number tries to overflow the time and the
    // slot, which must stay within 0 to 10.
    for (const char* damage : {"", "\"", ",", "-", "99999999999"}) {
      const LogRecord read = ParseLogRecord(std::string(whole).replace(at, 1, damage), before);
      EXPECT_TRUE(read.full_test_time >= 0s && read.next_slot >= 0 && read.next_slot <= 10) << at;
    }
  }
}

class SavingATest : public ::testing::Test {
 protected:
  SavingATest() { fs::create_directories(folder); }

  bool Save(const std::string& contents) {
    // Log and program get the same contents, so reading either one tells which save reached the
    // disk.
    return dialogs.Save([&](const RecordFiles& record) {
      return std::vector<FileContents>{{record.log, contents}, {record.program, contents}};
    });
  }

  forms::Driver driver;
  // One object serves all saves of a test, so it can propose the name used last.
  RecordDialogs dialogs{kNaming};
  const fs::path folder = host::PathOf(host::Folder::kRanData);
};

TEST_F(SavingATest, OverwritesOnlyWhenTold) {
  driver.ExpectFileDialog(folder / "Bracket");
  ASSERT_TRUE(Save("first"));

  driver.ExpectFileDialog(folder / "Bracket" / "Bracket.dta");
  driver.ExpectBox("Overwrite the old 'Bracket.dta' data?", "Cancel");
  // After Cancel the file dialog opens again. It gets no path here, so Save returns false and the
  // first contents stay.
  driver.ExpectFileDialog();
  EXPECT_FALSE(Save("second"));
  EXPECT_EQ(host::ReadFile(folder / "Bracket" / "Bracket.stp"), "first");

  // The dialog proposes the same name in the same place.
  driver.ExpectPrompt([](forms::Prompt& dialog) { dialog.Choose("Save"); });
  driver.ExpectBox("Overwrite the old 'Bracket.dta' data?");
  EXPECT_TRUE(Save("third"));
  EXPECT_EQ(host::ReadFile(folder / "Bracket" / "Bracket.stp"), "third");
}

TEST_F(SavingATest, AFailureIsReportedAndTheNextAttemptCanSucceed) {
  // The name leads to Drawings/Drawings.dta, but a Drawings folder without that record is already
  // there, and the save must not move into it.
  fs::create_directory(folder / "Drawings");
  driver.ExpectFileDialog(folder / "Drawings.dta");
  driver.ExpectBox("Drawings/Drawings.dta, Test not saved. Error: File exists");
  EXPECT_FALSE(Save("log"));

  {
    // The full disk lasts until the end of this block. The retry below expects no box, so the
    // failed save must leave nothing behind that raises a question or an error.
    const support::FullDisk full;
    driver.ExpectFileDialog(folder / "Bracket.dta");
    driver.ExpectBox("File write problem for");
    EXPECT_FALSE(Save("log"));
  }
  driver.ExpectFileDialog(folder / "Bracket.dta");
  EXPECT_TRUE(Save("log"));
}

TEST_F(SavingATest, OffersToCreateAMissingFolderAndProposesADatedName) {
  // The folder the fixture made is still empty, which fs::remove needs.
  fs::remove(folder);
  driver.ExpectBox("Cannot find the RanData folder, Create one in the application folder?");
  driver.ExpectPrompt([](forms::Prompt& dialog) { dialog.Choose("Save"); });
  ASSERT_TRUE(Save("log"));
  // The pattern must match the full name, so the entry found is the test's own folder, without an
  // extension.
  EXPECT_THAT(fs::directory_iterator(folder)->path().filename().string(),
              ::testing::MatchesRegex("RandomTest ..-..-.. [0-9]{4}"));
}

TEST(PrintedNote, WrapsAtFiftyCharacters) {
  const auto letters = [](size_t count) { return std::string(count, 'x'); };
  std::string degrees;
  // Each degree sign takes two bytes in UTF-8, so these 50 characters are 100 bytes and must still
  // fit on one line.
  for (int count = 0; count < 50; ++count) degrees += "°";

  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {letters(49), {letters(49)}},
      {letters(120), {letters(50), letters(50), letters(20)}},
      {letters(30) + " " + letters(30), {letters(30) + " ", letters(30)}},
      {"a " + letters(40) + "-" + letters(10), {"a " + letters(40) + "-", letters(10)}},
      {"abc\r\n\r\ndef", {"abc", "", "def"}},
      {"1\r\n2\r\n3\r\n4", {"1", "2", "3"}},
      {degrees + "C", {degrees, "C"}},
  };
  // The 3 limits the number of lines, so a fourth is dropped. A line breaks after the last blank
  // or hyphen that fits, which stays at its end; 120 letters without one are cut at 50, 50 and 20.
  for (const auto& [note, lines] : cases) EXPECT_EQ(WrapNote(note, 3), lines) << note;
}

}  // namespace
}  // namespace quorvel
