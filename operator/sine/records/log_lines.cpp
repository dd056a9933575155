/*
 * Builds a sine test's log as two texts at once: the screen log, where a new line goes in at the
 * top, and the printable log, which is put together from a heading and a body. Add sends an entry
 * to the method for its kind, and that method writes its line into both. Measured lines are
 * appended to the printable body, calibration lines are put on top of it. A stored log is split
 * back into heading and body, so the heading texts here serve for reading as well as writing.
 */
#include "operator/sine/records/log_lines.h"

#include <algorithm>

#include "operator/common/quantities.h"
#include "operator/common/sine_motion.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using text::Format;
using text::kCrLf;

// Holds only at the start of a log: Add puts the heading with the units in its place.
// HeadingLength still has to find it in logs stored before that.
constexpr char kShortHeading[] = "Time      Cntl  Ch1   Ch2    Status          Full Test\r\n";
constexpr char kLevelTitles[] =
    "Time            Cntl        Ch1      Ch2      Status                     Freq";
constexpr char kCalibrationTitles[] = "      Frequency        Acceleration         Sensitivity\r\n";
constexpr char kShownCalibrationUnits[] =
    "            (Hz)                   (g pk)                   (mV/g)";
constexpr char kPrintedCalibrationUnits[] =
    "           (Hz)                   (g pk)                 (mV/g)\r\n";

constexpr int kCommentWidth = 15;

// A text longer than its column gives a negative count, which would become a huge size in the
// cast.
std::string Blanks(int count) { return std::string(static_cast<size_t>(std::max(count, 0)), ' '); }

/// In the log's proportional font two blanks are as wide as a digit.
int Missing(const std::string& text, int width) {
  // "12.34" in a column of 7 lacks two characters, so it gets 4 blanks. The result is negative
  // when the text is too long.
  return 2 * (width - static_cast<int>(text.size()));
}

// Sets the text to the right of its column. more_blanks may be negative, and is added before
// Blanks cuts off at zero: "0.00" in 8 with -2 gets 6 blanks.
std::string Column(const std::string& text, int width, int more_blanks = 0) {
  return Blanks(Missing(text, width) + more_blanks) + text;
}

// A comment of over 15 characters is kept whole and pushes the rest of its line to the right.
std::string Padded(const std::string& comment) {
  return comment + Blanks(Missing(comment, kCommentWidth));
}

// The three counts fit the titles to the spacing of the lines below them, which differs between
// screen and paper.
std::string Heading(Units units, int before_displacement, int before_velocity, int before_time) {
  const bool english = units == Units::kEnglish;
  return kLevelTitles + Blanks(before_displacement) +
         (english ? "1-D(in p-p)-2" : "1-D(mm p-p)-2") + Blanks(before_velocity) +
         (english ? "1-V(ips pk)-2" : "1-V(mps pk)-2") + Blanks(before_time) + "Full Test";
}

// HeadingLength compares stored logs with this very text. After a change of a title or a count,
// older logs would no longer be recognised by it.
std::string PrintedHeading(Units units) { return Heading(units, 8, 9, 7); }

/// As they are, they are those of an event.
struct ValueTexts {
  // An event has no frequency: the empty text still fills its column of 6 with 12 blanks, so the
  // columns after it stay in place.
  std::string control = "0.00", channel1 = "0.00", channel2 = "0.00";
  std::string frequency;
  std::string displacement1 = "0.000", displacement2 = "0.000";
  std::string velocity1 = "0.00", velocity2 = "0.0";
};

// Displacement and velocity are not measured; they are worked out from each channel's g at the
// entry's frequency. The texts are returned by position, so their order must remain that of the
// fields of ValueTexts.
ValueTexts MeasuredTexts(const SineLogEntry& entry) {
  const bool english = entry.units == Units::kEnglish;
  const float hertz = entry.frequency;
  const auto displacement = [&](double g) {
    const double inches = SineDisplacement(g, hertz);
    return english ? Format(inches, "0.000") : Format(inches * kDisplacement.metric_factor, "0.00");
  };
  const auto velocity = [&](double g) {
    return english ? Format(SineVelocity(g, hertz), "0.0")
                   : Format(SineVelocity(g, hertz) * kVelocity.metric_factor, "0.00");
  };
  // The frequency gives up a decimal above 99.99 and again above 999.9, to stay within its column:
  // 99.99 keeps both, 100 is shown with one.
  return {Format(entry.control, "0.00"),
          Format(entry.channel1, "0.00"),
          Format(entry.channel2, "0.00"),
          Format(hertz, hertz > 999.9F   ? "0."
                        : hertz > 99.99F ? "0.0"
                                         : "0.00"),
          displacement(entry.channel1),
          displacement(entry.channel2),
          velocity(entry.channel1),
          velocity(entry.channel2)};
}

std::string TimeOf(const SineLogEntry& entry) { return text::FormatTime(entry.time, "hh:mm:ss"); }

/// How much of a printable log is its heading.
size_t HeadingLength(const std::string& printed) {
  // The heading with the units has no run header before it, so it can only stand at the very
  // start.
  for (const Units units : {Units::kEnglish, Units::kMetric}) {
    if (printed.starts_with(PrintedHeading(units))) return PrintedHeading(units).size();
  }
  // The run's header precedes these, with a length that is not known, so the last heading line is
  // searched for and all up to its end counts as heading.
  for (const std::string_view last_line : {kShortHeading, kPrintedCalibrationUnits}) {
    if (const size_t at = printed.find(last_line); at != std::string::npos) {
      return at + last_line.size();
    }
  }
  // Without a known heading the whole text becomes the body.
  return 0;
}

}  // namespace

// Values from 99.941 to 100 become 100, and those from 999.41 to 1000 become 1000. The rest pass
// unchanged.
float SensitivityAsLogged(float sensitivity) {
  if (sensitivity >= 999.41F) return std::max(sensitivity, 1000.0F);
  return sensitivity >= 99.941F ? std::max(sensitivity, 100.0F) : sensitivity;
}

std::string ShownLogHeading(bool calibration, Units units) {
  return calibration ? std::string(kCalibrationTitles) + kShownCalibrationUnits
                     : Heading(units, 5, 7, 4);
}

// A log that still begins with the header must not get it twice, so the start is compared first.
// An empty header adds nothing, not even its line break.
std::string SineLogForPaper(std::string_view header, std::string_view printable) {
  const std::string heading = std::string(header) + kCrLf;
  if (header.empty() || printable.starts_with(heading)) return std::string(printable);
  return heading + std::string(printable);
}

// Lines are later inserted above the header in the screen log, so there it ends up at the bottom,
// while in the printable log it starts the heading.
SineLog::SineLog(const std::string& header, bool calibration)
    : LogColHdr(header + kCrLf +
                (calibration ? std::string(kCalibrationTitles) + kPrintedCalibrationUnits
                             : kShortHeading)) {
  texts_ = {.PrtLog = LogColHdr, .TstLog = kCrLf + header};
}

// Heading and body must add up to the stored text again, for the next line rebuilds PrtLog from
// these two.
SineLog::SineLog(TestLog stored) : texts_(std::move(stored)) {
  const size_t length = HeadingLength(texts_.PrtLog);
  LogColHdr = texts_.PrtLog.substr(0, length);
  LogBody = texts_.PrtLog.substr(length);
  // The empty line under the calibration heading is put in with each point.
  if (LogColHdr.ends_with(kPrintedCalibrationUnits) && LogBody.starts_with(kCrLf)) {
    // If it stayed in the body, the next calibration point would put a second one above it.
    LogBody.erase(0, std::string_view(kCrLf).size());
  }
}

void SineLog::Add(SinLogKind kind, const SineLogEntry& entry) {
  switch (kind) {
    // Both calibration kinds return here and so keep the heading that the log began with, run
    // header included.
    case SinLogKind::kCalibrationHeader: return AddCalibrationHeader(entry);
    case SinLogKind::kCalibrationPoint: return AddCalibrationPoint(entry);
    case SinLogKind::kDate: AddDate(entry); break;
    case SinLogKind::kEvent:
    case SinLogKind::kMeasurement: AddMeasurement(entry, kind == SinLogKind::kMeasurement); break;
  }
  // Set after the line is written: a first measurement still goes out under the run's header and
  // short heading, and the one after it under the heading with the units.
  LogColHdr = PrintedHeading(entry.units);
}

// The body is appended to and PrtLog is then rebuilt from both parts, which also brings in a date
// line that was waiting in the body.
void SineLog::AddMeasurement(const SineLogEntry& entry, bool measured) {
  const ValueTexts values = measured ? MeasuredTexts(entry) : ValueTexts();
  const std::string levels = TimeOf(entry) + Column(values.control, 7) +
                             Column(values.channel1, 7) + Column(values.channel2, 7);
  // The shift widens three of the columns for paper and narrows the first velocity by as much.
  // With 2 the figures take 4 blanks more in all.
  const auto motion = [&](int shift) {
    return '\t' + Column(values.frequency, 6) + Column(values.displacement1, 7, shift) +
           Column(values.displacement2, 7, shift) + Column(values.velocity1, 8, -shift) +
           Column(values.velocity2, 6, shift) + '\t' + text::Hms(entry.full_test_time);
  };
  // The comment is not padded here; the tab that begins the motion columns lines them up instead.
  texts_.TstLog.insert(0, levels + Blanks(3) + entry.comment + motion(0) + kCrLf);
  LogBody += kCrLf + levels + Blanks(5) + Padded(entry.comment) + motion(2);
  texts_.PrtLog = LogColHdr + LogBody;
}

// Only the body gets the printable line; PrtLog stays as it was until AddMeasurement rebuilds it.
// Tabs on the screen and 65 blanks on paper stand in for the figures, so that the full test time
// falls into its column.
void SineLog::AddDate(const SineLogEntry& entry) {
  const std::string date = "---- " + entry.date + " ----" + Blanks(8);
  const std::string end = '\t' + text::Hms(entry.full_test_time);
  texts_.TstLog.insert(0,
                       TimeOf(entry) + Blanks(8) + date + entry.comment + "\t\t\t\t" + end + kCrLf);
  LogBody +=
      kCrLf + TimeOf(entry) + Blanks(10) + date + Padded(entry.comment) + '\t' + Blanks(65) + end;
}

// Calibration runs upwards in both texts: the points that follow are inserted above this header,
// not below it.
void SineLog::AddCalibrationHeader(const SineLogEntry& entry) {
  const std::string when = "---- " + entry.date + " ---- " + TimeOf(entry) + " ---- ";
  const std::string device = kCrLf + ("Device ID: " + entry.device) + kCrLf;
  texts_.TstLog.insert(
      0, Blanks(16) + when + Blanks(7) + device + Blanks(2) + std::string(62, '-') + kCrLf);
  LogBody.insert(0, Blanks(18) + when + device + std::string(60, '-') + kCrLf + kCrLf);
}

// The decimals are chosen from the adjusted value, so that figure and format agree: 99.95 becomes
// 100 and is written with one decimal, where the raw value would have taken two.
void SineLog::AddCalibrationPoint(const SineLogEntry& entry) {
  const float value = SensitivityAsLogged(entry.sensitivity);
  const std::string sensitivity = Format(value, value >= 1000  ? "0"
                                                : value >= 100 ? "0.0"
                                                               : "0.00");
  const std::string frequency = Format(entry.frequency, "0.0");
  const std::string level = Format(entry.channel1, "0.0");
  texts_.TstLog.insert(0, Blanks(5) + Column(frequency, 8) + Blanks(14) + Column(level, 7) +
                              Blanks(16) + Column(sensitivity, 7) + kCrLf);
  LogBody.insert(
      0, Column(frequency, 8, 8) + Column(level, 7, 11) + Column(sensitivity, 7, 14) + kCrLf);
  // The empty line is added here and is not part of the body, which is why the constructor for
  // stored logs takes it out.
  texts_.PrtLog = LogColHdr + kCrLf + LogBody;
}

}  // namespace quorvel
