/*
 * Pins down the exact wording of the summary and log of a shock test, and how figures are read
 * back out of those texts. Facts taken from a program become a fresh header, RefreshHeader
 * rewrites the lines that change during a run, and AppendLogLines adds events to a log that
 * LogText puts below the header. Readers such as EndTimeOf, AverageOf and FullTestTimeOf work on
 * the finished text, so a change of label, indent or rounding affects them too.
 */
#include "operator/shock/records/log_texts.h"

#include <gmock/gmock.h>

#include <ctime>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// std::tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2. A
// tm_isdst of -1 lets mktime find out whether summer time applies. The result is a local time, so
// the expected texts hold in any time zone.
host::WallTime LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

ShockHeaderFacts HalfSine() {
  TestProgram program;
  program.name = "Bracket, rev 2";
  program.date = "3/7/26 9:05";
  program.system.name = "V850";
  program.pulse = {.shape = PulseShape::kHalfSine, .peak = 30, .duration = 11};
  program.parameters.alarms_on = true;
  program.control = ControlMode::kChannel1;
  // The cutoff of 145.4 is shown as 145Hz when the range is "Auto". A range given as a number
  // takes its place.
  return HeaderFactsOf(program, "Auto", 145.4F);
}

// Entry 0 joins the thirteen lines without a line end after the last. The first three lines are
// indented by one space and the others by three.
TEST(ShockLogHeader, AFreshSummaryNamesTheTestAndItsPulse) {
  EXPECT_EQ(FreshHeader(HalfSine())[0],
            " Bracket, rev 2\r\n"
            " created 3/7/26 9:05\r\n"
            " Vibration System: V850\r\n"
            "   Test Start Time: --\r\n"
            "   Shock Pulse: Half Sine-30.0g\r\n"
            "   Shock Pulse Duration: 11.0 ms\r\n"
            "   Full Test Pulses: 0\r\n"
            "   Avg. Ch1 Accel: 0.0 g\r\n"
            "   Avg. Ch2 Accel: 0.0 g\r\n"
            "   Alarms: On Ctl Frq Cutoff: 145Hz\r\n"
            "   Control: Channel 1\r\n"
            "   Test End Time: --\r\n"
            "   Status: Ready for Start");

  // A spectrum with a peak of 10 is shown as 16.0g, and a peak of 0.5 loses its leading zero. With
  // the range "2000" the cutoff line reads 2000Hz, whatever cutoff was calculated.
  const struct {
    PulseShape shape;
    float peak;
    ControlMode control;
    const char* range;
    const char* pulse_line;
    const char* cutoff_line;
    const char* control_line;
  } cases[] = {
      // The shock spectrum shows its response peak.
      {PulseShape::kShockSpectrum, 10, ControlMode::kAverage, "2000",
       "   Shock Pulse: S/R Spectrum-16.0g", "   Alarms: Off Ctl Frq Cutoff: 2000Hz",
       "   Control: Ch1/2 Average"},
      {PulseShape::kTrapezoid, 0.5F, ControlMode::kExtremal, "Auto",
       "   Shock Pulse: Rectangular-.5g", "   Alarms: Off Ctl Frq Cutoff: 145Hz",
       "   Control: Ch1/2 Extremal"},
      {PulseShape::kTerminalPeakSawtooth, 100, ControlMode::kChannel2, "500",
       "   Shock Pulse: Term Pk Saw-100.0g", "   Alarms: Off Ctl Frq Cutoff: 500Hz",
       "   Control: Channel 2"},
  };
  for (const auto& test : cases) {
    // Each case starts from new facts, so nothing set by the case before can carry over.
    ShockHeaderFacts facts = HalfSine();
    facts.pulse.shape = test.shape;
    facts.pulse.peak = test.peak;
    facts.control = test.control;
    facts.frequency_range = test.range;
    facts.alarms_on = false;
    const ShockHeader header = FreshHeader(facts);
    EXPECT_EQ(header[5], test.pulse_line);
    EXPECT_EQ(header[10], test.cutoff_line);
    EXPECT_EQ(header[11], test.control_line);
  }
}

TEST(ShockLogHeader, TheRunRewritesItsFiguresAndStatusOnly) {
  ShockHeader header = FreshHeader(HalfSine());
  // RefreshHeader is given no start time, so this line is set by hand. It is set before the
  // refresh, and entry 0 shows it afterwards.
  header[kStartTimeLine] = StartTimeLine(LocalTime(2026, 3, 7, 9, 5, 7));
  RefreshHeader(header, {.full_test_pulses = 7,
                         .average_ch1 = 30.04F,
                         // A pulse of polarity B went down: its peaks are negative.
                         .average_ch2 = -29.96F,
                         .status = "Full Test Pulse 7"});
  EXPECT_THAT(header[0], testing::StartsWith(" Bracket, rev 2\r\n created 3/7/26 9:05\r\n"));
  EXPECT_THAT(header[0], testing::EndsWith("   Test Start Time: 3/7/26 9:05:07\r\n"
                                           "   Shock Pulse: Half Sine-30.0g\r\n"
                                           "   Shock Pulse Duration: 11.0 ms\r\n"
                                           "   Full Test Pulses: 7\r\n"
                                           "   Avg. Ch1 pk Accel: 30.0 g\r\n"
                                           "   Avg. Ch2 pk Accel: -30.0 g\r\n"
                                           "   Alarms: On Ctl Frq Cutoff: 145Hz\r\n"
                                           "   Control: Channel 1\r\n"
                                           "   Test End Time: --\r\n"
                                           "   Status: Full Test Pulse 7"));
  // No end time was passed to RefreshHeader, so the line keeps its dashes and these are returned
  // as they stand.
  EXPECT_EQ(EndTimeOf(header), "--");
  // A recalled test takes its averages back from the summary, as shown.
  EXPECT_FLOAT_EQ(AverageOf(header, kAverageCh1Line), 30.0F);
  // The average is read from the rounded text: -29.96 was written as -30.0, so that is what comes
  // back, sign included.
  EXPECT_FLOAT_EQ(AverageOf(header, kAverageCh2Line), -30.0F);
  EXPECT_EQ(AverageOf(FreshHeader(HalfSine()), kAverageCh1Line), 0);
  // A line without the expected label and figure yields 0 and no error.
  header[kAverageCh2Line] = "    cut";
  EXPECT_EQ(AverageOf(header, kAverageCh2Line), 0);

  // The pulse count is left out here, so both averages turn into dashes although the previous
  // refresh had shown figures. The damaged line of channel 2 is written anew as well.
  RefreshHeader(header, {.end_time = "3/7/26 9:20:00", .status = "Test Complete"});
  EXPECT_EQ(header[kEndTimeLine], "   Test End Time: 3/7/26 9:20:00");
  EXPECT_EQ(EndTimeOf(header), "3/7/26 9:20:00");
  // A test with no full-test pulse has no average to show, and recalls none.
  EXPECT_EQ(header[kAverageCh1Line], "   Avg. Ch1 pk Accel: --");
  EXPECT_EQ(header[kAverageCh2Line], "   Avg. Ch2 pk Accel: --");
  EXPECT_EQ(AverageOf(header, kAverageCh1Line), 0);
}

TEST(ShockLogLines, AFullTestEventFirstLogsThePulsesFiredSoFar) {
  const host::WallTime time = LocalTime(2026, 12, 28, 22, 5, 9);
  std::string lines = "\r\n  12/28/26, 22:05:00, Full Test Start";

  // A status that reports a full-test pulse adds nothing to the log. The pulses are logged later
  // as a total, when another event comes.
  AppendLogLines(lines, {time, "Full Test Pulse 7", 7, true});
  EXPECT_EQ(lines, "\r\n  12/28/26, 22:05:00, Full Test Start");

  // Seven pulses have been fired and the test is running, so the total goes in first and the event
  // follows with the same time. Each entry begins with its line break, so the log has none at its
  // end.
  AppendLogLines(lines, {time, "Reference offset up", 7, true});
  EXPECT_EQ(lines,
            "\r\n  12/28/26, 22:05:00, Full Test Start"
            "\r\n  12/28/26, 22:05:09, Tot. F.T. Pulses: 7"
            "\r\n  12/28/26, 22:05:09, Reference offset up");

  // Neither a paused test nor the emergency stop counts.
  for (const auto& [status, running] :
       {std::pair{"Pause at Full Test", false}, std::pair{"Ext Emergency stop", true}}) {
    // The string starts empty, so an unwanted total would show up in front of the event. Month,
    // day and hour are written without a leading zero, minutes and seconds with one: 1/2/26,
    // 3:04:05.
    std::string alone;
    AppendLogLines(alone, {LocalTime(2026, 1, 2, 3, 4, 5), status, 7, running});
    EXPECT_EQ(alone, std::string("\r\n  1/2/26, 3:04:05, ") + status);
  }

  const ShockHeader header = FreshHeader(HalfSine());
  // The log already begins with a line break, so the one added here leaves an empty line between
  // the summary and the first entry.
  EXPECT_EQ(LogText(header, lines), header[0] + "\r\n" + lines);
}

TEST(ShockFullTestTime, IsWrittenAndReadAtItsColons) {
  EXPECT_EQ(FullTestTimeText(0s), "0:00:00");
  EXPECT_EQ(FullTestTimeText(12h + 3min + 9s), "12:03:09");
  EXPECT_EQ(FullTestTimeText(123h + 4min + 5s), "123:04:05");

  // Hours may have more than two digits, since they are not carried into days. Sixty minutes, a
  // missing part, a trailing character and a minus sign each give no value, so a damaged time
  // cannot pass for zero.
  const std::pair<const char*, std::optional<std::chrono::seconds>> cases[] = {
      {"12:03:09", 12h + 3min + 9s},   {"0:00:05", 5s},
      {"123:04:05", 123h + 4min + 5s}, {"1:60:00", std::nullopt},
      {"1:02", std::nullopt},          {"", std::nullopt},
      {"1:02:03x", std::nullopt},      {"-1:00:00", std::nullopt},
  };
  for (const auto& [text, time] : cases) EXPECT_EQ(FullTestTimeOf(text), time) << text;
}

}  // namespace
}  // namespace quorvel
