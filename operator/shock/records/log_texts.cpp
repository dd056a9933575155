/*
 * Builds the header of a shock test's log, keeps it up to date and writes the stamped lines that
 * follow it. FreshHeader fills the numbered lines from the program's facts, and RefreshHeader
 * rewrites those that change with the run's figures. Both end in JoinHeader, because element 0
 * holds the joined text that LogText puts out. EndTimeOf and AverageOf read values back from the
 * lines, so the labels written are also what the readers search for. No state is kept between
 * calls: the header and the log lines belong to the caller.
 */
#include "operator/shock/records/log_texts.h"

#include <algorithm>
#include <utility>

#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using text::kCrLf;

constexpr std::string_view kFullTestPulseStatus = "Full Test";
constexpr std::string_view kEmergencyStopStatus = "Ext Emergency stop";
constexpr std::string_view kAutoRange = "Auto";
// EndTimeOf searches for exactly this text, final space included, so the end time lines in
// FreshHeader and RefreshHeader must keep the same wording.
constexpr std::string_view kEndTimeLabel = "Test End Time: ";
constexpr char kLogTimePattern[] = "  m/d/yy, h:mm:ss";

/// The response peak of a shock spectrum pulse, for the operator's comparison with a classical one.
constexpr double kSpectrumPeakFactor = 1.6036;

/// Lines 1 to 3 name the test; the rest are its figures, indented below them.
constexpr int kLastNamingLine = 3;
constexpr std::string_view kNamingIndent = " ";
constexpr std::string_view kFigureIndent = "    ";

std::string_view ShapeWord(PulseShape shape) {
  switch (shape) {
    case PulseShape::kHalfSine: return "Half Sine";
    case PulseShape::kTerminalPeakSawtooth: return "Term Pk Saw";
    case PulseShape::kInitialPeakSawtooth: return "Init Pk Saw";
    case PulseShape::kTriangle: return "Triangular";
    case PulseShape::kTrapezoid: return "Rectangular";
    case PulseShape::kShockSpectrum: return "S/R Spectrum";
  }
  return "";
}

std::string_view ControlWord(ControlMode control) {
  switch (control) {
    case ControlMode::kChannel1: return "Channel 1";
    case ControlMode::kChannel2: return "Channel 2";
    case ControlMode::kAverage: return "Ch1/2 Average";
    case ControlMode::kExtremal: return "Ch1/2 Extremal";
    // A resonance dwell has no word here and gives an empty string, which leaves the control line
    // with its label alone.
    case ControlMode::kResonanceDwell: break;
  }
  return "";
}

std::string PeakText(const ShockPulse& pulse) {
  if (pulse.shape == PulseShape::kShockSpectrum) {
    // The record keeps the peak of the pulse, not of its response: a stored 62.36 g is written as
    // about 100 g.
    return text::Format(static_cast<double>(pulse.peak) * kSpectrumPeakFactor, ".0");
  }
  return text::Format(pulse.peak, ".0");
}

std::string CutoffText(const ShockHeaderFacts& facts) {
  // A chosen range is printed as its own text; only the automatic one is replaced by the cutoff
  // figure.
  if (facts.frequency_range != kAutoRange) return facts.frequency_range;
  return text::Format(facts.control_cutoff, "0");
}

std::string FullTestPulsesLine(int32_t pulses) {
  return "   Full Test Pulses: " + text::Format(pulses, "0");
}

std::string Stamped(host::WallTime time, std::string_view what) {
  // The break comes before the text, so entries can be appended without looking at what is already
  // there. Since LogText adds a break of its own, an empty line separates the header from the
  // first entry.
  return kCrLf + text::FormatTime(time, kLogTimePattern) + ", " + std::string(what);
}

}  // namespace

ShockHeaderFacts HeaderFactsOf(const TestProgram& program, std::string frequency_range,
                               float control_cutoff) {
  return {.program_name = program.name,
          .program_date = program.date,
          .system_name = program.system.name,
          .pulse = program.pulse,
          .alarms_on = program.parameters.alarms_on,
          .control = program.control,
          .frequency_range = std::move(frequency_range),
          .control_cutoff = control_cutoff};
}

ShockHeader FreshHeader(const ShockHeaderFacts& facts) {
  const std::string pulse_word(ShapeWord(facts.pulse.shape));
  // The position in this list is the line number, so the order has to agree with the line
  // constants that RefreshHeader writes through. Element 0 stays empty until JoinHeader fills it.
  ShockHeader header = {
      "",
      " " + facts.program_name,
      " created " + facts.program_date,
      " Vibration System: " + facts.system_name,
      "   Test Start Time: " + std::string(kNoEndTime),
      "   Shock Pulse: " + pulse_word + "-" + PeakText(facts.pulse) + "g",
      "   Shock Pulse Duration: " + text::Format(facts.pulse.duration, ".0") + " ms",
      FullTestPulsesLine(0),
      "   Avg. Ch1 Accel: 0.0 g",
      "   Avg. Ch2 Accel: 0.0 g",
      "   Alarms: " + std::string(facts.alarms_on ? "On" : "Off") +
          " Ctl Frq Cutoff: " + CutoffText(facts) + "Hz",
      "   Control: " + std::string(ControlWord(facts.control)),
      "   Test End Time: " + std::string(kNoEndTime),
      "   Status: Ready for Start",
  };
  JoinHeader(header);
  return header;
}

void JoinHeader(ShockHeader& header) {
  header[0] = header[1];
  for (int line = 2; line <= kShockHeaderLines; ++line) header[0] += kCrLf + header[line];
}

std::string StartTimeLine(host::WallTime start) {
  return "   Test Start Time: " + text::FormatTime(start, "m/d/yy h:mm:ss");
}

void RefreshHeader(ShockHeader& header, const ShockRunFigures& figures) {
  const std::string end_time = figures.end_time.empty() ? kNoEndTime : figures.end_time;
  header[kFullTestPulsesLine] = FullTestPulsesLine(figures.full_test_pulses);
  // A test without a full-test pulse has no average, and must not show one of 0 g.
  const auto average = [&figures](float g) {
    return figures.full_test_pulses > 0 ? text::Format(g, "0.0") + " g" : std::string(kNoEndTime);
  };
  header[kAverageCh1Line] = "   Avg. Ch1 pk Accel: " + average(figures.average_ch1);
  header[kAverageCh2Line] = "   Avg. Ch2 pk Accel: " + average(figures.average_ch2);
  header[kEndTimeLine] = "   Test End Time: " + end_time;
  header[kStatusLine] = "   Status: " + figures.status;
  // Element 0 is a copy of the lines; without this step LogText would still put out the old
  // figures.
  JoinHeader(header);
}

std::string EndTimeOf(const ShockHeader& header) {
  const std::string& line = header[kEndTimeLine];
  const size_t label = line.find(kEndTimeLabel);
  // A line without the label reads the same as a test that has not ended.
  if (label == std::string::npos) return kNoEndTime;
  return line.substr(label + kEndTimeLabel.size());
}

float AverageOf(const ShockHeader& header, int line) {
  const std::string& shown = header.at(static_cast<size_t>(line));
  // Only the colon is searched for, so this reads both the "Avg. Ch1 Accel:" of a fresh header and
  // the "Avg. Ch1 pk Accel:" of a refreshed one.
  const size_t label_end = shown.find(':');
  if (label_end == std::string::npos) return 0;
  return static_cast<float>(text::LeadingNumber(std::string_view(shown).substr(label_end + 1)));
}

std::string IndentedAsShown(int line, std::string_view text) {
  // Text that is empty or all spaces has no first other character; the minimum then removes just
  // its whole length, as removing more is undefined.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return std::string(line <= kLastNamingLine ? kNamingIndent : kFigureIndent) + std::string(text);
}

bool IsFullTestPulseStatus(std::string_view status) {
  // Only the beginning is compared, so a status that goes on after these words counts too.
  return status.starts_with(kFullTestPulseStatus);
}

void AppendLogLines(std::string& log_lines, const ShockLogEvent& event) {
  // Full-test pulses add no entry of their own; their number reaches the log through the total
  // below.
  if (IsFullTestPulseStatus(event.status)) return;
  // While the full test runs, another status is preceded by the pulse total under the same time.
  // An external emergency stop gets its status line alone.
  if (event.full_test_running && event.status != kEmergencyStopStatus) {
    log_lines +=
        Stamped(event.time, "Tot. F.T. Pulses: " + text::Format(event.full_test_pulses, "0"));
  }
  log_lines += Stamped(event.time, event.status);
}

std::string LogText(const ShockHeader& header, std::string_view log_lines) {
  return header[0] + kCrLf + std::string(log_lines);
}

std::string FullTestTimeText(std::chrono::seconds time) {
  return text::FormatTime(text::Hms(time), "h:mm:ss");
}

std::optional<std::chrono::seconds> FullTestTimeOf(std::string_view text) {
  return text::ParseHms(text);
}

}  // namespace quorvel
