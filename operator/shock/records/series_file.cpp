/*
 * Writes the last pulse of a shock test as comma-separated text and rebuilds its series from such
 * text. Writing first brings the last sample into the range of the series, because the reader
 * derives the number of rows from that summary value. Reading checks the summary line, then the
 * heading, then row after row, and gives up at the first misfit with the number of the line. Both
 * directions share the scale, the step and the item positions below, so a change to one of these
 * makes files already stored unreadable or wrongly scaled.
 */
#include "operator/shock/records/series_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "operator/shock/records/log_texts.h"
#include "platform/text/numbers.h"
#include "platform/text/rounding.h"
#include "platform/text/strings.h"
#include "platform/text/times.h"

namespace quorvel {
namespace {

using text::kCrLf;

/// g per A/D count of the stored received series, the input's sign included but not the
/// polarities of pulse and shaker. In single precision, the same for writing and reading.
constexpr float kStoredGPerCount = -0.00386F;

// Compared character for character when a file is read.
constexpr char kHeading[] = "mSec,Ch1(g),Ch2(g),Drive";
// Used for writing alone. The reader places a row by its order in the file, not by its time.
constexpr double kMsPerSample = 0.022675736;
/// Only every second sample is stored, which halves the file.
constexpr size_t kStoredStep = 2;
/// The summary values and the heading.
constexpr size_t kSummaryLines = 2;
constexpr size_t kColumns = 4;

// Positions in the first line. The two after the polarity, 9 and 10, have no name: they are
// written empty and, like the reserved items, the date and the time, are kept on reading without a
// check.
enum SummaryItem {
  kTsEndItem = 0,
  kFtPulsesItem = 1,
  kFirstReservedItem = 2,
  kLastReservedItem = 4,
  kDateItem = 5,
  kTimeItem = 6,
  kFullTestTimeItem = 7,
  kPolarityItem = 8,
};

// The blank is lost on reading, since fields are trimmed: a recalled test holds "0" here.
constexpr char kReserved[] = " 0";

// Infinities become 0 as well as NaN. `index` must lie inside the series.
float Sample(std::span<const float> series, size_t index) {
  return std::isfinite(series[index]) ? series[index] : 0.0F;
}

/// The comma-separated fields of a line, without the blanks around them.
std::vector<std::string_view> Fields(std::string_view line) {
  // A comma at the end yields a last empty field: "5,3," gives "5", "3" and "", and an empty line
  // gives one empty field. The views point into `line`, which must outlive them.
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(text::Trim(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) return fields;
    start = comma + 1;
  }
}

// A number that is finite in double precision can still be too large for a float, so the test
// follows the narrowing.
std::optional<float> SingleOf(std::optional<double> number) {
  if (!number) return std::nullopt;
  const auto single = static_cast<float>(*number);
  return std::isfinite(single) ? std::optional(single) : std::nullopt;
}

std::optional<SeriesSummary> SummaryOf(const SummaryValues& values, size_t capacity) {
  const std::optional<double> ts_end = text::ParseNumber(values[kTsEndItem]);
  const std::optional<double> pulses = text::ParseNumber(values[kFtPulsesItem]);
  const std::optional<double> polarity = text::ParseNumber(values[kPolarityItem]);
  const std::optional<std::chrono::seconds> time = FullTestTimeOf(values[kFullTestTimeItem]);
  if (!ts_end || !pulses || !polarity || !time) return std::nullopt;

  SeriesSummary summary{.TsEnd = *ts_end,
                        .FtPulses = text::ToInt32(*pulses),
                        .full_test_time = *time,
                        .PulsePol = text::ToInt16(*polarity)};
  // With a capacity of 4096 the last sample may be 4095 but not 4096 or 12.5. This also bounds the
  // memory that the reader sets aside for the series.
  const bool fits = summary.TsEnd >= 0 && summary.TsEnd == std::floor(summary.TsEnd) &&
                    summary.TsEnd < static_cast<double>(capacity);
  // Tested on the number as parsed, because the converted one could not show that it was out of
  // range.
  const bool counted = *pulses >= 0 && *pulses <= std::numeric_limits<int32_t>::max();
  if (!fits || !counted || std::abs(summary.PulsePol) != 1) return std::nullopt;
  return summary;
}

struct Row {
  float channel1;  ///< A/D counts
  float channel2;
  float drive;
};

// Undoes the scaling of the writer: 100 counts are stored as -0.386 g, and -0.386 / -0.00386 gives
// 100 again. Three decimals of g leave an error of up to about 0.13 counts.
std::optional<float> CountsOf(std::string_view g) {
  const std::optional<double> number = text::ParseNumber(g);
  return number ? SingleOf(*number / static_cast<double>(kStoredGPerCount)) : std::nullopt;
}

// The time must be a number but is then dropped. The drive is in counts already and is not scaled.
std::optional<Row> RowOf(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != kColumns || !text::ParseNumber(fields[0])) return std::nullopt;
  const std::optional<float> channel1 = CountsOf(fields[1]);
  const std::optional<float> channel2 = CountsOf(fields[2]);
  const std::optional<float> drive = SingleOf(text::ParseNumber(fields[3]));
  if (!channel1 || !channel2 || !drive) return std::nullopt;
  return Row{*channel1, *channel2, *drive};
}

// Lines are counted from 1, as a text editor shows them.
SeriesFault FaultAt(size_t line, std::string_view what) {
  return {"line " + std::to_string(line) + " " + std::string(what)};
}

}  // namespace

SummaryValues FormatSummary(const SeriesSummary& summary, host::WallTime saved) {
  SummaryValues values;
  values[kTsEndItem] = text::Str(summary.TsEnd);
  values[kFtPulsesItem] = text::Str(summary.FtPulses);
  for (int item = kFirstReservedItem; item <= kLastReservedItem; ++item) values[item] = kReserved;
  values[kDateItem] = text::ShortDate(saved);
  values[kTimeItem] = text::TimeOfDay(saved);
  values[kFullTestTimeItem] = FullTestTimeText(summary.full_test_time);
  values[kPolarityItem] = text::Str(summary.PulsePol);
  return values;
}

std::string FormatSeriesFile(const SeriesSummary& summary, host::WallTime saved,
                             const PulseTraces& traces) {
  const size_t length =
      std::min({traces.channel1.size(), traces.channel2.size(), traces.drive.size()});
  SeriesSummary stored = summary;
  const double last_sample = length == 0 ? 0 : static_cast<double>(length - 1);
  // An end that is not finite counts as 0. For series of 1000 samples an end of 1023.7 becomes
  // 999, and the rows then run from sample 0 to 998.
  stored.TsEnd =
      std::clamp(std::floor(std::isfinite(summary.TsEnd) ? summary.TsEnd : 0), 0.0, last_sample);

  std::string contents;
  for (const std::string& value : FormatSummary(stored, saved)) contents += value + ',';
  contents += kCrLf + std::string(kHeading) + kCrLf;

  const auto ts_end = static_cast<size_t>(stored.TsEnd);
  for (size_t i = 0; i <= ts_end; i += kStoredStep) {
    // False only when a series is empty. The file then still gets one row, for sample 0, filled
    // with zeros, so that it has the row that its summary promises.
    const bool held = i < length;
    const auto g = [&](std::span<const float> counts) {
      return text::Format(held ? Sample(counts, i) * kStoredGPerCount : 0.0F, ".000");
    };
    contents += text::Format(static_cast<double>(i) * kMsPerSample, ".000") + ',' +
                g(traces.channel1) + ',' + g(traces.channel2) + ',' +
                text::Str(held ? Sample(traces.drive, i) : 0.0F) + kCrLf;
  }
  return contents;
}

std::variant<SeriesFile, SeriesFault> ParseSeriesFile(std::string_view contents, size_t capacity) {
  const std::optional<std::string_view> first = text::TakeWholeLine(contents);
  const std::vector<std::string_view> values = Fields(first.value_or(""));
  // Each value is followed by a comma, so one empty field ends the line.
  if (values.size() != kSummaryValues + 1 || !values.back().empty()) {
    return FaultAt(1, "does not hold the eleven summary values");
  }
  SeriesFile file;
  // Copies the fields into strings of the file's own, so the result does not depend on `contents`.
  std::copy_n(values.begin(), kSummaryValues, file.values.begin());
  const std::optional<SeriesSummary> summary = SummaryOf(file.values, capacity);
  if (!summary) return FaultAt(1, "holds a summary value that this test cannot have");
  file.summary = *summary;
  // A missing line differs from the heading too, so both cases end here.
  if (text::TakeWholeLine(contents) != kHeading) {
    return FaultAt(2, "is not the heading of the columns");
  }

  const auto ts_end = static_cast<size_t>(summary->TsEnd);
  // The last even sample, which is the last one stored: 7 gives 6, and the series get 7 elements,
  // 0 to 6.
  const size_t last = ts_end - ts_end % kStoredStep;
  for (std::vector<float>* series : {&file.channel1, &file.channel2, &file.drive}) {
    series->resize(last + 1);
  }
  for (size_t i = 0; i <= last; i += kStoredStep) {
    const size_t line = kSummaryLines + 1 + i / kStoredStep;
    const std::optional<std::string_view> row_text = text::TakeWholeLine(contents);
    if (!row_text) return FaultAt(line, "is missing: the file ends before its last sample");
    const std::optional<Row> row = RowOf(*row_text);
    if (!row) return FaultAt(line, "does not hold a time, two accelerations and a drive");
    file.channel1[i] = row->channel1;
    file.channel2[i] = row->channel2;
    file.drive[i] = row->drive;
    if (i == 0) continue;
    // Fills the odd sample just passed, now that both neighbours are known: 10 at sample 2 and 14
    // at sample 4 give 12 at sample 3. Sample 0 has nothing before it and is skipped above.
    for (std::vector<float>* series : {&file.channel1, &file.channel2, &file.drive}) {
      (*series)[i - 1] = ((*series)[i - 2] + (*series)[i]) / 2;
    }
  }
  if (!text::Trim(contents).empty()) {
    return FaultAt(kSummaryLines + 2 + last / kStoredStep, "goes on after the last sample");
  }
  return file;
}

}  // namespace quorvel
