/*
 * Checks the log of a sine test, which is kept as two texts: TstLog for the screen and PrtLog for
 * paper. Entries are added to a SineLog one at a time and both texts are read back through Texts.
 * The tests cover the columns and number formats, the point at which a date reaches the paper, the
 * run's header on a printed log, and a log that is rebuilt from its texts and continued.
 */
#include "operator/sine/records/log_lines.h"

#include <gmock/gmock.h>

namespace quorvel {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

std::string Blanks(size_t count) { return std::string(count, ' '); }

// The time lacks its leading zero, which the log is expected to add, and 3725 seconds appear as
// 01:02:05.
SineLogEntry Entry() {
  return {.time = "9:05:07",
          .date = "03/07/25",
          .comment = "Mark Log",
          .full_test_time = std::chrono::seconds(3725),
          .frequency = 20,
          .control = 1,
          .channel1 = 1,
          .channel2 = 12.5,
          .device = "SN 7",
          .sensitivity = 25};
}

// The log with a single line. The flag given to the constructor must agree with the kind of line,
// as a calibration log is set up differently from the start.
TestLog After(SinLogKind kind, const SineLogEntry& entry) {
  SineLog log("Header", kind == SinLogKind::kCalibrationPoint);
  log.Add(kind, entry);
  return log.Texts();
}

// 1 g at 20 Hz is 3.07 in/s peak and 0.0489 in peak to peak.
TEST(SineLog, AMeasurementStandsInColumnsOnTheScreenAndOnPaper) {
  const TestLog log = After(SinLogKind::kMeasurement, Entry());
  // The header stands below the line on the screen and above it on paper. The columns after the
  // frequency are the displacement and velocity of both channels: 12.5 g on channel 2 gives 12.5 *
  // 0.0489 = 0.611 in and 12.5 * 3.07 = 38.4 in/s.
  EXPECT_EQ(log.TstLog,
            "09:05:07      1.00      1.00    12.50   Mark Log\t  20.00    0.049    0.611"
            "          3.1    38.4\t01:02:05\r\n\r\nHeader");
  EXPECT_EQ(log.PrtLog,
            "Header\r\nTime      Cntl  Ch1   Ch2    Status          Full Test\r\n"
            "\r\n09:05:07      1.00      1.00    12.50     Mark Log              \t  20.00"
            "      0.049      0.611        3.1      38.4\t01:02:05");
  EXPECT_EQ(ShownLogHeading(false, Units::kEnglish).size(), 128);
}

TEST(SineLog, ValuesChangeTheirFormWithTheirSizeAndUnits) {
  SineLogEntry metric = Entry();
  metric.units = Units::kMetric;
  // The same motion in mm and m/s: 0.0489 in is 1.24 mm, and 3.07 in/s is 0.078 m/s, shown as
  // 0.08.
  EXPECT_THAT(After(SinLogKind::kMeasurement, metric).TstLog,
              HasSubstr("1.24    15.53        0.08    0.98\t"));
  // An event is no measurement: although the entry carries levels and a frequency, the motion
  // columns show zero and the frequency stays blank.
  EXPECT_THAT(
      After(SinLogKind::kEvent, Entry()).TstLog,
      HasSubstr("0.00   Mark Log\t" + Blanks(16) + "0.000    0.000        0.00      0.0\t"));

  SineLogEntry entry = Entry();
  // Only the first pair names its type, and the braces after it take that type over. The frequency
  // loses decimals at 100 and at 1000, where the point itself remains.
  for (const auto& [hertz, shown] :
       {std::pair(99.99F, " 99.99 "), {100, " 100.0 "}, {999.9F, " 999.9 "}, {1000, " 1000. "}}) {
    entry.frequency = hertz;
    EXPECT_THAT(After(SinLogKind::kMeasurement, entry).TstLog, HasSubstr(shown));
  }
  // The sensitivity changes its form a little below the round number, so 99.95 already appears as
  // 100.0 and 999.42 as 1000.
  for (const auto& [value, shown] :
       {std::pair(99.94F, " 99.94\r\n"), {99.95F, " 100.0\r\n"}, {999.42F, " 1000\r\n"}}) {
    entry.sensitivity = value;
    EXPECT_THAT(After(SinLogKind::kCalibrationPoint, entry).PrtLog, EndsWith(shown));
  }
}

TEST(SineLog, ADateReachesThePaperWithTheNextLine) {
  SineLog log("Header", false);
  log.Add(SinLogKind::kDate, Entry());
  EXPECT_THAT(
      log.Texts().TstLog,
      StartsWith("09:05:07        ---- 03/07/25 ----        Mark Log\t\t\t\t\t01:02:05\r\n"));
  // The date is held back from the paper until another line follows, and it then stands directly
  // under the column titles, before that line.
  EXPECT_THAT(log.Texts().PrtLog, testing::Not(HasSubstr("03/07/25")));
  log.Add(SinLogKind::kMeasurement, Entry());
  EXPECT_THAT(log.Texts().PrtLog, HasSubstr("Full Test\r\n09:05:07          ---- 03/07/25"));
}

TEST(SineLog, EveryPrintedLogBeginsWithTheRunsHeaderOnce) {
  for (const int lines : {0, 1, 3}) {
    SineLog log("Bracket\r\nmemo\r\nKR-560", false);
    for (int line = 0; line < lines; ++line) log.Add(SinLogKind::kMeasurement, Entry());
    // After a measurement the printed text already begins with the header, while the function must
    // also supply one for a log without lines. The search below starts at 1 to pass over the
    // header at the very beginning.
    const std::string paper = SineLogForPaper("Bracket\r\nmemo\r\nKR-560", log.Texts().PrtLog);
    EXPECT_THAT(paper, StartsWith("Bracket\r\nmemo\r\nKR-560\r\n")) << lines << " lines";
    EXPECT_EQ(paper.find("Bracket", 1), std::string::npos) << lines << " lines";
    EXPECT_THAT(paper, EndsWith(log.Texts().PrtLog));
  }
}

TEST(SineLog, AStoredLogGoesOnAsIfItHadNeverBeenPutAway) {
  using enum SinLogKind;
  const std::vector<SinLogKind> tests[] = {
      {kMeasurement},
      {kDate, kMeasurement, kEvent, kMeasurement},
      {kCalibrationHeader, kCalibrationPoint, kCalibrationPoint}};
  for (const std::vector<SinLogKind>& lines : tests) {
    SineLog log("Header", lines.front() == kCalibrationHeader);
    for (const SinLogKind kind : lines) log.Add(kind, Entry());
    // The copy gets nothing but the two texts, with no flag for a calibration, so whatever decides
    // the form of the next line must be recovered from them. Two more lines go to both logs, since
    // a difference may show only after the first.
    SineLog recalled(log.Texts());
    for (int more = 0; more < 2; ++more) {
      log.Add(lines.back(), Entry());
      recalled.Add(lines.back(), Entry());
    }
    EXPECT_EQ(recalled.Texts().PrtLog, log.Texts().PrtLog);
    EXPECT_EQ(recalled.Texts().TstLog, log.Texts().TstLog);
  }
}

}  // namespace
}  // namespace quorvel
