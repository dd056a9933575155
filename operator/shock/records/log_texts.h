#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "operator/common/test_program.h"
#include "platform/host/clock.h"

// The texts of a shock test's log: the thirteen lines of its summary and the dated lines of its
// events. Line breaks are CR LF.

namespace quorvel {

inline constexpr int kShockHeaderLines = 13;

/// Lines 1 to 13 of the summary by their number. Line 0 holds them joined, without a final line
/// break: the summary as it is shown, printed and stored.
using ShockHeader = std::array<std::string, kShockHeaderLines + 1>;

/// The numbers of the lines that change after the log is started.
enum ShockHeaderLine {
  kStartTimeLine = 4,
  kFullTestPulsesLine = 7,
  kAverageCh1Line = 8,
  kAverageCh2Line = 9,
  kEndTimeLine = 12,
  kStatusLine = 13,
};

/// Shown for a test that has no end time yet, and for the averages of one with no full-test pulse.
inline constexpr char kNoEndTime[] = "--";

/// What a fresh summary says about the program it runs.
struct ShockHeaderFacts {
  std::string program_name;
  std::string program_date;
  std::string system_name;
  ShockPulse pulse;
  bool alarms_on = false;
  ControlMode control = ControlMode::kAverage;
  std::string frequency_range;  ///< As listed: "Auto", or a cutoff in Hz.
  float control_cutoff = 0;     ///< Hz: that of the control band, shown for "Auto".
};

/// Those of the program in force.
ShockHeaderFacts HeaderFactsOf(const TestProgram& program, std::string frequency_range,
                               float control_cutoff);

/// The summary of a test that has not started, joined.
ShockHeader FreshHeader(const ShockHeaderFacts& facts);

/// Line 0 from lines 1 to 13.
void JoinHeader(ShockHeader& header);

std::string StartTimeLine(host::WallTime start);

/// What the summary shows of the run so far.
struct ShockRunFigures {
  int32_t full_test_pulses = 0;
  float average_ch1 = 0;  ///< g: the peaks of the counted full-test pulses.
  float average_ch2 = 0;
  std::string end_time;  ///< Date and time; empty or `kNoEndTime` while the test goes on.
  std::string status;
};

/// Rewrites the lines of the run's figures and status, and joins the summary again. The averages
/// read "--" while there is no full-test pulse.
void RefreshHeader(ShockHeader& header, const ShockRunFigures& figures);

/// The end time that a stored summary shows, or `kNoEndTime`.
std::string EndTimeOf(const ShockHeader& header);

/// The average peak, in g, that line 8 or 9 of a stored summary shows; 0 when it shows none.
float AverageOf(const ShockHeader& header, int line);

/// A stored line of the summary indented as this program shows it, whatever it had in the file.
std::string IndentedAsShown(int line, std::string_view text);

/// What happened, for the log.
struct ShockLogEvent {
  host::WallTime time;
  std::string_view status;
  int32_t full_test_pulses = 0;
  /// A full test fires and is not paused: each event then first logs how many pulses it has had.
  bool full_test_running = false;
};

/// The status that each full-test pulse shows. It refreshes the summary and logs nothing.
bool IsFullTestPulseStatus(std::string_view status);

/// Adds the event's lines to the end of `log_lines`.
void AppendLogLines(std::string& log_lines, const ShockLogEvent& event);

/// The summary, and the log below it: the text shown and printed as the log.
std::string LogText(const ShockHeader& header, std::string_view log_lines);

/// "h:mm:ss", with as many digits as the hours need: the full-test time on the screen and in a
/// stored test.
std::string FullTestTimeText(std::chrono::seconds time);

/// The time of such a text, split at its colons; nothing for any other text.
std::optional<std::chrono::seconds> FullTestTimeOf(std::string_view text);

}  // namespace quorvel
