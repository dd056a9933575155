#pragma once

#include <string>
#include <string_view>

#include "operator/common/test_record.h"

// The columns are padded for a proportional font, in which two blanks are as wide as a digit.

namespace quorvel {

/// Above the shown log.
inline constexpr char kShownLogHeading[] =
    "Time            Cntl        Ch1      Ch2      Status                  Full Test";

enum class LogStart { kEntry, kClear };

/// Nothing but the run's header, and in the printable log the column heading.
TestLog FreshLog(const std::string& header, LogStart start);

/// The printable log under the heading that fits its columns, which that of a cleared log does not.
std::string LogForPaper(std::string_view printable);

/// In g rms, as they are to be shown.
struct LevelTexts {
  std::string control;
  std::string channel1;
  std::string channel2;
};

struct LogEvent {
  host::WallTime time;
  std::string_view comment;
  std::chrono::seconds full_test_time{0};
};

void AddLevelLine(TestLog& log, const LogEvent& event, const LevelTexts& levels);

/// The date stands in the place of the levels.
void AddDateLine(TestLog& log, const LogEvent& event);

}  // namespace quorvel
