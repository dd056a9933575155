#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/host/clock.h"

// The file of a shock test's last pulse: a line of summary values, a heading, then a row for every
// second sample, "ms, channel 1 in g, channel 2 in g, drive in counts", which a spreadsheet can
// open. Odd samples are rebuilt as the mean of their neighbours.

namespace quorvel {

/// Of the first line, each followed by a comma.
inline constexpr int kSummaryValues = 11;
using SummaryValues = std::array<std::string, kSummaryValues>;

/// What the first line holds beside the date and time of the save.
struct SeriesSummary {
  double TsEnd = 0;  ///< The last sample of the series in use.
  int32_t FtPulses = 0;
  std::chrono::seconds full_test_time{0};
  int PulsePol = 1;  ///< 1 for polarity A, -1 for B.
};

/// The summary values as they are stored, and as a recalled test keeps them.
SummaryValues FormatSummary(const SeriesSummary& summary, host::WallTime saved);

/// The series as the shock views hold them: A/D counts received, DAC counts of drive.
struct PulseTraces {
  std::span<const float> channel1;
  std::span<const float> channel2;
  std::span<const float> drive;
};

/// The whole file. Rows stop at `summary.TsEnd`, brought to a whole sample inside the shortest
/// series, and the summary says where. A sample that is no number is stored as 0.
std::string FormatSeriesFile(const SeriesSummary& summary, host::WallTime saved,
                             const PulseTraces& traces);

/// A file that was read back whole, its series rebuilt up to the last stored sample.
struct SeriesFile {
  SummaryValues values;
  SeriesSummary summary;
  std::vector<float> channel1;
  std::vector<float> channel2;
  std::vector<float> drive;
};

/// Why a file cannot be recalled: a sentence for the operator.
struct SeriesFault {
  std::string reason;
};

/// Takes the whole text or nothing: eleven summary values of the kinds that they are stored in, the
/// heading, and every row that the summary promises, each of four numbers, and nothing after them
/// but blank lines. The series are to fill views of `capacity` samples.
std::variant<SeriesFile, SeriesFault> ParseSeriesFile(std::string_view contents, size_t capacity);

}  // namespace quorvel
