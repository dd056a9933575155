/*
 * Turns a shock test into the four files of its record and reads such a record back. The paths of
 * the log and the series come from that of the summary by a change of suffix. A save formats all
 * four texts before the first is written. A recall goes through log, series, program and summary
 * in that order and ends at the first fault, but a summary that is missing or cut short is filled
 * from a fresh one and is no fault.
 */
#include "operator/shock/records/record.h"

#include "operator/common/item_codecs.h"
#include "operator/common/program_checks.h"
#include "operator/common/program_format.h"
#include "platform/host/files.h"
#include "platform/text/items.h"
#include "platform/text/strings.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using text::kCrLf;

constexpr char kLogSuffix[] = ".pht";
constexpr char kSeriesSuffix[] = ".pac";

/// The one quoted text that `reader` holds, when it holds nothing else.
std::optional<std::string> OnlyQuoted(text::ItemReader& reader) {
  // The end is tested as well, so a complete quoted text with anything left over behind it is
  // refused too.
  std::optional<std::string> item = reader.NextQuoted();
  if (reader.Failed() || !reader.AtEnd()) return std::nullopt;
  return item;
}

}  // namespace

// `record.log` names the summary here, not the log: "LastShok.pdt" gives "LastShok.pht" for the
// log and "LastShok.pac" for the series. The program's path is taken as it stands.
ShockRecordPaths ShockPathsOf(const RecordFiles& record) {
  return {.header = record.log,
          .log = fs::path(record.log).replace_extension(kLogSuffix),
          .program = record.program,
          .series = fs::path(record.log).replace_extension(kSeriesSuffix)};
}

std::string FormatHeaderFile(const ShockHeader& header, std::string_view annotation) {
  std::string contents;
  // A break inside a line would push the lines after it, and the annotation, out of place.
  for (int line = 1; line <= kShockHeaderLines; ++line) {
    contents += codec::AsOneLine(header[line]).Text() + kCrLf;
  }
  return contents + text::Record({annotation});
}

std::string FormatLogFile(std::string_view log_lines) { return text::Record({log_lines}); }

HeaderFile ParseHeaderFile(std::string_view contents, const ShockHeader& fresh) {
  HeaderFile file{.header = fresh};
  int line = 1;
  for (; line <= kShockHeaderLines; ++line) {
    const std::optional<std::string_view> read = text::TakeWholeLine(contents);
    if (!read) break;
    file.header[line] = IndentedAsShown(line, *read);
  }
  JoinHeader(file.header);
  // Past the last number only when all thirteen lines were there; otherwise what is left is a
  // piece of the summary, not an annotation.
  if (line > kShockHeaderLines) {
    text::ItemReader reader{std::string(contents)};
    file.annotation = OnlyQuoted(reader).value_or("");
  }
  return file;
}

std::optional<std::string> ParseLogFile(std::string contents) {
  text::ItemReader reader(std::move(contents));
  return OnlyQuoted(reader);
}

std::vector<FileContents> ShockRecordFiles(const RecordFiles& record, const ShockTestToSave& test,
                                           host::WallTime saved) {
  const ShockRecordPaths paths = ShockPathsOf(record);
  return {{paths.header, FormatHeaderFile(test.header, test.annotation)},
          {paths.log, FormatLogFile(test.log_lines)},
          {paths.program, FormatProgram(TestKind::kShock, test.program)},
          {paths.series, FormatSeriesFile(test.summary, saved, test.traces)}};
}

std::optional<WriteProblem> WriteLastShockTest(const ShockTestToSave& test, host::WallTime saved) {
  return WriteFiles(ShockRecordFiles(kShockRecords.LastTest(), test, saved));
}

std::variant<RecalledShockTest, RecallFault> ReadShockTest(const RecordFiles& record,
                                                           const ShockHeader& fresh,
                                                           size_t capacity) {
  const ShockRecordPaths paths = ShockPathsOf(record);
  std::optional<std::string> log = host::ReadFile(paths.log);
  if (!log) return RecallFault{paths.log, "it cannot be read"};
  std::optional<std::string> log_lines = ParseLogFile(*std::move(log));
  if (!log_lines) return RecallFault{paths.log, "it does not hold one quoted log"};

  const std::optional<std::string> series = host::ReadFile(paths.series);
  if (!series) return RecallFault{paths.series, "it cannot be read"};
  auto parsed = ParseSeriesFile(*series, capacity);
  if (auto* fault = std::get_if<SeriesFault>(&parsed)) {
    return RecallFault{paths.series, std::move(fault->reason)};
  }

  // Without its program a recalled pulse would be shown, and started, with another test's
  // reference and sensors.
  const std::optional<std::string> program = host::ReadFile(paths.program);
  if (!program) return RecallFault{paths.program, "it cannot be read"};
  // Filled by the program reader with its reason, if it has one; the general sentence below stands
  // in for an empty one.
  std::string misfit;
  const std::optional<TestProgram> test_program =
      ParseProgram(TestKind::kShock, *program, TestProgram{}, &misfit);
  if (!test_program) {
    return RecallFault{paths.program, misfit.empty() ? "it does not hold a shock program" : misfit};
  }
  // The screen reads it again, and must not refuse it once the test's log and pulses are shown.
  if (auto fault = ProgramFault(TestKind::kShock, *test_program)) {
    return RecallFault{paths.program, *std::move(fault)};
  }

  // Read last and never a fault: without the file the empty text yields the fresh summary and no
  // annotation.
  const std::optional<std::string> header = host::ReadFile(paths.header);
  return RecalledShockTest{.header = ParseHeaderFile(header.value_or(""), fresh),
                           .log_lines = *std::move(log_lines),
                           .series = std::get<SeriesFile>(std::move(parsed))};
}

}  // namespace quorvel
