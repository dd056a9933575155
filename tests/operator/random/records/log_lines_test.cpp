/*
 * Checks the exact text of the two logs that grow side by side: TstLog for the screen, where a new
 * line goes on top, and PrtLog for the printer, where it goes at the end. Columns and padding are
 * part of the expectation, so a changed space fails here.
 */
#include "operator/random/records/log_lines.h"

#include <gtest/gtest.h>

#include <ctime>

namespace quorvel {
namespace {

using namespace std::chrono_literals;

host::WallTime MarchSeventh(int hour, int minute, int second) {
  // Months count from 0 and years from 1900, so 2 and 125 mean March 2025. The -1 lets mktime
  // decide on summer time, which keeps the local hour as given.
  std::tm local{second, minute, hour, 7, 2, 125, 0, 0, -1};
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(LogLines, TheScreenReadsNewestFirstAndThePrinterOldestFirst) {
  TestLog log = FreshLog("Bracket", LogStart::kClear);
  AddDateLine(log, {MarchSeventh(9, 5, 0), "Start Test"});
  AddLevelLine(log, {MarchSeventh(14, 42, 7), "Mark Log", 1h + 61s}, {"12.34", "0.00", "1234.56"});

  EXPECT_EQ(log.TstLog,
            "14:42:07    12.34      0.001234.56   Mark Log\t01:01:01\r\n"
            "09:05:00        ---- 03/07/25 ----        Start Test\t00:00:00\r\n"
            "\r\nBracket");
  EXPECT_EQ(log.PrtLog,
            "Bracket\r\n\r\nTime      Cntl  Ch1   Ch2    Status          Full Test\r\n"
            "\r\n09:05:00          ---- 03/07/25 ----        Start Test" +
                std::string(20, ' ') +
                "\t00:00:00"
                "\r\n14:42:07    12.34      0.001234.56    Mark Log" +
                std::string(24, ' ') + "\t01:01:01");
}

TEST(LogLines, WhatIsTooLongForItsColumnIsKeptWhole) {
  // Starts without FreshLog, so no title or heading precedes the line. The nine-character level
  // touches the time, and the long comment gets no padding before the tab.
  TestLog log;
  AddLevelLine(log, {MarchSeventh(1, 2, 3), "A comment of more than twenty"},
               {"123456.78", "1.00", "2.00"});
  EXPECT_EQ(log.PrtLog,
            "\r\n01:02:03123456.78      1.00      2.00    A comment of more than twenty\t00:00:00");
}

}  // namespace
}  // namespace quorvel
