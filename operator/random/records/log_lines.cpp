#include "operator/random/records/log_lines.h"

#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using text::kCrLf;

constexpr size_t kLevelWidth = 7;
constexpr size_t kCommentWidth = 20;

constexpr char kHeadingAtEntry[] =
    "Time            Cntl      Ch1       Ch2    Status                                  Full Test";
constexpr char kHeadingAfterClear[] = "Time      Cntl  Ch1   Ch2    Status          Full Test";

std::string Padding(std::string_view text, size_t width) {
  return std::string(text.size() < width ? 2 * (width - text.size()) : 0, ' ');
}

/// `shown` and `printed` are what stands between the time and the comment.
void AddLine(TestLog& log, const LogEvent& event, const std::string& shown,
             const std::string& printed) {
  const std::string time = text::FormatTime(event.time, "hh:mm:ss");
  const std::string comment(event.comment);
  const std::string end = '\t' + text::Hms(event.full_test_time);
  log.TstLog.insert(0, time + shown + comment + end + kCrLf);
  log.PrtLog += kCrLf + time + printed + comment + Padding(comment, kCommentWidth) + end;
}

}  // namespace

TestLog FreshLog(const std::string& header, LogStart start) {
  const char* heading = start == LogStart::kEntry ? kHeadingAtEntry : kHeadingAfterClear;
  return {.PrtLog = header + kCrLf + kCrLf + heading + kCrLf, .TstLog = kCrLf + header};
}

std::string LogForPaper(std::string_view printable) {
  return text::ReplaceAll(printable, kHeadingAfterClear, kHeadingAtEntry);
}

void AddLevelLine(TestLog& log, const LogEvent& event, const LevelTexts& levels) {
  std::string columns;
  for (const std::string& level : {levels.control, levels.channel1, levels.channel2}) {
    columns += Padding(level, kLevelWidth) + level;
  }
  AddLine(log, event, columns + "   ", columns + "    ");
}

void AddDateLine(TestLog& log, const LogEvent& event) {
  const std::string date =
      "        ---- " + text::FormatTime(event.time, "mm/dd/yy") + " ----        ";
  AddLine(log, event, date, "  " + date);
}

}  // namespace quorvel
