#pragma once

#include <array>
#include <cstdint>
#include <string>

// The shock test's log and the summary of its full-test pulses.

namespace quorvel {

struct LogAndResults {
  std::string StatusMsg;  ///< Of the present event; the next log line.
  /// The header of the log. Line 4 is the start time; line 0 is lines 1 to 13 joined.
  std::array<std::string, 14> TstHdr;
  std::string TstLogLines;  ///< One line per event.
  std::string TstLogText;   ///< Header and lines, as shown and printed.
  bool TstSumShown = true;  ///< The log box shows the summary, not the log.
  bool TstSaved = false;
  std::array<std::string, 11> TstVals;  ///< The summary of a saved pulse series.
  std::string TstEndTime;
  float AvgCh1Acc = 0;  ///< g: average peak of the full-test pulses in `AvgPulses`.
  float AvgCh2Acc = 0;
  /// Of the full-test pulses counted, those fit to average; a missed or unfit one is counted but
  /// not averaged.
  int32_t AvgPulses = 0;
};

}  // namespace quorvel
