/*
 * Reads a calibration pulse from text and lays it over the caller's sample series. `ReadCalPulse`
 * fetches the whole file and hands it to `ParseCalPulse`, which gives back either both columns or
 * a single fault worded with its line number. `LoadCalPulse` then scales the columns and fills up
 * with zeros.
 */
#include "operator/shock/pulse/cal_pulse_file.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/host/files.h"
#include "platform/host/paths.h"
#include "platform/text/numbers.h"

namespace quorvel {
namespace {

// `\r` counts as a blank, so a file with Windows line ends parses the same.
std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

/// A sample that a single-precision series can hold.
std::optional<float> SampleOf(std::string_view item) {
  const std::optional<double> number = text::ParseNumber(item);
  if (!number) return std::nullopt;
  const auto sample = static_cast<float>(*number);
  // A double beyond the float range, such as 1e39, turns infinite in the cast and is refused here.
  if (!std::isfinite(sample)) return std::nullopt;
  return sample;
}

CalPulseFault FaultAt(size_t line, std::string_view what) {
  return {"line " + std::to_string(line + 1) + " " + std::string(what)};
}

}  // namespace

std::filesystem::path CalPulseFile() {
  return host::PathOf(host::Folder::kQVUtil) / "TPCalPulse.dat";
}

std::variant<CalPulse, CalPulseFault> ParseCalPulse(std::string_view contents) {
  CalPulse pulse;
  std::optional<size_t> blank_line;
  // Blank lines advance `line` but not the record count. Reading stops after 65535 records, so a
  // fault beyond them goes unreported.
  for (size_t line = 0; !contents.empty() && pulse.target.size() < kCalPulseRecords; ++line) {
    const size_t end = std::min(contents.find('\n'), contents.size());
    const std::string_view record = Trimmed(contents.substr(0, end));
    // The file is written line by line, so a last record without its line end was cut, perhaps
    // inside a number, and would end the pulse early or at a wrong level.
    const bool cut = end == contents.size();
    contents.remove_prefix(std::min(end + 1, contents.size()));

    if (record.empty()) {
      // Only the first blank line is kept, and it becomes a fault only once a record follows it.
      blank_line = blank_line.value_or(line);
      continue;
    }
    // A gap would move every later sample.
    if (blank_line) return FaultAt(*blank_line, "is empty");
    const size_t comma = record.find(',');
    const std::optional<float> target = SampleOf(record.substr(0, comma));
    const std::optional<float> drive =
        comma == std::string_view::npos ? std::nullopt : SampleOf(record.substr(comma + 1));
    if (!target || !drive) return FaultAt(line, "does not hold a target and a drive sample");
    // Tested after the samples, so a final `0.5` with no comma is reported for its missing drive
    // sample, not as cut short.
    if (cut) return FaultAt(line, "is cut short: the file ends inside it");
    pulse.target.push_back(*target);
    pulse.drive.push_back(*drive);
  }
  return pulse;
}

std::variant<CalPulse, CalPulseFault> ReadCalPulse(const std::filesystem::path& file) {
  const std::optional<std::string> contents = host::ReadFile(file);
  if (!contents) return CalPulseFault{"it cannot be read"};
  return ParseCalPulse(*contents);
}

void LoadCalPulse(const CalPulse& pulse, float target_scale, float drive_scale,
                  std::span<float> target, std::span<float> drive) {
  const size_t span = std::min({kCalPulseSpan, target.size(), drive.size()});
  // One count serves both columns, which `ParseCalPulse` keeps equally long. A pulse without
  // records leaves just zeros.
  const size_t records = std::min(pulse.target.size(), span);
  for (size_t i = 0; i < records; ++i) {
    target[i] = pulse.target[i] * target_scale;
    drive[i] = pulse.drive[i] * drive_scale;
  }
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(records),
            target.begin() + static_cast<std::ptrdiff_t>(span), 0.0F);
  std::fill(drive.begin() + static_cast<std::ptrdiff_t>(records),
            drive.begin() + static_cast<std::ptrdiff_t>(span), 0.0F);
}

}  // namespace quorvel
